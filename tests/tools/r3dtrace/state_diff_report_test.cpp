// r3dtrace's state, diff and report commands on the demo's showcase traces
// (record_demo_traces.cmake) and on traces recorded or built here: state
// shows the state a recording set and read back, diff-state names the field
// two traces part in, a snapshot before a read-back is the frame read back,
// diff names the element and field of a data block that differs, the report
// keeps within its caps, and crafted sizes stop state, diff-state, report
// and snapshots within the replay's limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "call_text.h"
#include "command_output.h"
#include "commands.h"
#include "crafted_trace.h"
#include "frame_marks.h"
#include "offscreen.h"
#include "read_all.h"
#include "trace_setting.h"
#include "row_bytes.h"

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;

// R3D_SHOWCASE_TRACES has to expand to a string giving a folder, as it is turned into a
// std::string here. The tests below rely on this trace's contents, for instance its 8 frames read
// back and its 16 frame marks.
const std::string kEight = std::string(R3D_SHOWCASE_TRACES) + "/showcase_8.r3dtrace";

// Gives each test a folder of its own and a fresh reading of the showcase trace, so a test may
// write files or keep pointers into eight.calls without touching another test.
class TraceQueries : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running test's name goes into the path, so tests of this fixture run at the same
        // time in separate processes do not delete each other's folder.
        folder = TempTracePath("trace_queries_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by a run that was cut short would otherwise be counted or compared by tests
        // that look through the folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // A fatal failure in SetUp makes googletest skip the test body, so the bodies can use
        // eight.calls without checking again that the trace was read to its end.
        ASSERT_TRUE(ReadAllFile(kEight, eight)) << kEight;
        ASSERT_TRUE(eight.ended) << eight.error.message;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    CommandOutput Run(int (*command)(int, char **), std::vector<std::string> arguments) {
        return RunCaptured(command, std::move(arguments), folder);
    }
    std::string folder;
    ReadBack eight;
};

// Counts by a prefix test: rfind with position 0 can match only at the line's start, and each
// result adds 0 or 1. A last line without a newline is counted too.
size_t LinesStarting(const std::string &text, const std::string &starting) {
    std::istringstream in(text);
    size_t count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.rfind(starting, 0) == 0;
    return count;
}

// The dump's text of a SetState's value.
std::string DumpedValue(const ReadBack &file, const tf::Call &call) {
    // Cuts the value out of the dump's line, so the tests need no second formatter. The 8 is the
    // length of ", value=". From "value=rgba(5,0,0,128)) -> ok" it returns "rgba(5,0,0,128)", the
    // value's own bracket kept. The call must be a SetState: neither search is checked for a miss.
    const std::string text = r3dtrace::CallText(file.reader, call);
    const size_t start = text.find(", value=") + 8, end = text.rfind(") -> ");
    return text.substr(start, end - start);
}

TEST_F(TraceQueries, StateShowsTheBitsTheRecordingReadBackAndEveryValueItSet) {
    // Every read of the enabled bits in the first frames: the renderer's
    // answer at the recording.
    int reads = 0;
    // Asks for the state at each such read and compares it with the result stored in the trace, so
    // the expected bits come from the recording and not from the replay being tested.
    for (const tf::TraceCall &traced : eight.calls) {
        const tf::Call &call = traced.call;
        if (traced.frame > 2 || call.kind != tf::CallKind::GetState ||
            call.values[tf::get_state::kWhich] != R3dEnableBits)
            continue;
        SCOPED_TRACE(traced.index);
        CommandOutput state =
            Run(r3dtrace::RunState, {kEight, "--call", std::to_string(traced.index)});
        ASSERT_EQ(state.status, 0) << state.err;
        // The newlines on both sides make this a match of the whole line. Without the last one, a
        // state showing further bits after the expected ones would pass.
        EXPECT_NE(state.out.find("\n  bits: " +
                                 r3dtrace::BitsText(
                                     static_cast<uint64_t>(call.values[tf::get_state::kResult])) +
                                 "\n"),
                  std::string::npos)
            << state.out;
        reads += 1;
    }
    // Without this the test would pass on a trace in which the loop above found nothing to
    // compare.
    EXPECT_GE(reads, 3);
    // The first change of each value the state shows by name.
    const struct {
        int64_t code;
        const char *field;
    } kFields[] = {
        {R3dBufferOption, "buffering"},        {R3dDepthFunction, "depth-function"},
        {R3dSourceBlend, "source-blend"},      {R3dDestinationBlend, "destination-blend"},
        {R3dDrawColour, "draw-colour"},        {R3dClearColour, "clear-colour"},
        {R3dAlphaReference, "alpha-reference"}};
    // Finds the first accepted change of the field, then expects the state right after that call
    // to show the value in the same words as the dump of the call.
    for (const auto &field : kFields) {
        SCOPED_TRACE(field.field);
        const tf::TraceCall *set = nullptr;
        // The result must be R3dOk, since a refused change is recorded as a call too but leaves
        // the state as it was.
        for (const tf::TraceCall &traced : eight.calls)
            if (traced.call.kind == tf::CallKind::SetState &&
                traced.call.values[tf::set_state::kCode] == field.code &&
                traced.call.values[tf::set_state::kResult] == R3dOk) {
                set = &traced;
                break;
            }
        ASSERT_NE(set, nullptr);
        CommandOutput state =
            Run(r3dtrace::RunState, {kEight, "--call", std::to_string(set->index)});
        ASSERT_EQ(state.status, 0) << state.err;
        EXPECT_NE(state.out.find(std::string("\n  ") + field.field + ": " +
                                 DumpedValue(eight, set->call) + "\n"),
                  std::string::npos)
            << state.out;
    }
}

// Kept as text because they are only joined into expected output. Both objects are already deleted
// when RecordStates returns, so the handles must not be passed to the library again.
struct Recorded {
    std::string context, texture; // the recording's handles
};

// A context made before tracing (so the trace finds it open right after the
// first call), its state set, one change refused, then a clear: 16 calls.
Recorded RecordStates(const std::string &path, uint32_t depthFunction) {
    // The order of calls fixes the indices the tests use. The first SetState is call 0, the
    // description of the context found open is call 1, the depth function is call 2, the texture
    // is made at call 8, the refused change is call 14 and the clear is call 15. Adding or moving
    // a call here means changing those numbers in the tests.
    R3dContext context = r3d::CreateOffscreenContext(40, 30, R3dSingleBuffered);
    // EXPECT and not ASSERT, because googletest's fatal assertions return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_NE(context, 0u);
    SetTraceVariable(path);
    R3dSetState(context, R3dEnableBits, R3dBitGouraud | R3dBitDepth | R3dBitBlend);
    R3dSetState(context, R3dDepthFunction, depthFunction);
    R3dSetState(context, R3dSourceBlend, R3dBlendOne);
    R3dSetState(context, R3dDestinationBlend, R3dBlendZero);
    // Red is in the lowest byte: 0x99, 0x66, 0x33, 0xFF is shown as rgba(153,102,51,255). The four
    // bytes differ, so a swapped order would show. The clear colour below likewise becomes
    // rgba(5,0,0,128).
    R3dSetState(context, R3dDrawColour, 0xFF336699u);
    R3dSetState(context, R3dClearColour, 0x80000005u);
    R3dSetState(context, R3dAlphaReference, 7);
    // Width and height differ, as do the four viewport values below, so output that mixed them up
    // would not match the expected text.
    R3dTexture texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, 4, 8);
    R3dSetState(context, R3dTextureHandle, texture);
    R3dSetState(context, R3dViewportLeft, 1);
    R3dSetState(context, R3dViewportTop, 2);
    R3dSetState(context, R3dViewportRight, 30);
    R3dSetState(context, R3dViewportBottom, 20);
    // This call is in the trace with its error. The state shown afterwards must still have the
    // depth function set at call 2.
    EXPECT_EQ(R3dSetState(context, R3dDepthFunction, 99), R3dErrorArgument);
    R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
    // Tracing ends before the texture and context are deleted. Otherwise the trace would hold more
    // than 16 calls, and its last state would no longer have the context and texture the tests
    // look for.
    SetTraceVariable("");
    R3dFreeTexture(context, texture);
    R3dDeleteRC(context);
    return {std::to_string(context), std::to_string(texture)};
}

TEST_F(TraceQueries, StateAtTheLastCallIsTheStateTheCallsLeft) {
    const std::string path = folder + "/states.r3dtrace";
    // The three depth bits together are what the state command prints as "always".
    const Recorded made = RecordStates(path, R3dDepthFarther | R3dDepthSame | R3dDepthNearer);
    const std::string &context = made.context;
    ReadBack file;
    ASSERT_TRUE(ReadAllFile(path, file));
    ASSERT_EQ(file.calls.size(), 16u);
    CommandOutput state = Run(r3dtrace::RunState, {path, "--call", "15"});
    ASSERT_EQ(state.status, 0) << state.err;
    // The whole output is compared, so an extra, missing or reordered line fails. "since call 1"
    // is where the trace describes the context, as its creation was not recorded.
    EXPECT_EQ(state.out, "after call 15 (frame 0): R3dClearBuffers(context=" + context +
                             ", mask=colour|depth) -> ok\n"
                             "context " +
                             context +
                             " (since call 1):\n"
                             "  size: 40x30\n"
                             "  buffering: single\n"
                             "  bits: gouraud|depth|blend\n"
                             "  depth-function: always\n"
                             "  source-blend: one\n"
                             "  destination-blend: zero\n"
                             "  alpha-reference: 7\n"
                             "  draw-colour: rgba(153,102,51,255)\n"
                             "  clear-colour: rgba(5,0,0,128)\n"
                             "  texture: " +
                             made.texture +
                             " (4x8, made at call 8)\n"
                             "  viewport: (1, 2) to (30, 20)\n");
    // As the trace found it, after the first call: only the bits set.
    CommandOutput first = Run(r3dtrace::RunState, {path, "--call", "1"});
    ASSERT_EQ(first.status, 0) << first.err;
    // Call 0 had already set the bits when the context was described, while the depth function is
    // set only at call 2 and so still has its starting value.
    EXPECT_NE(first.out.find("  bits: gouraud|depth|blend\n  depth-function: nearer-or-equal\n"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("  texture: none\n"), std::string::npos) << first.out;
}

// The state fields of a state command's output, from the first context's
// size on.
std::string Fields(const std::string &out) {
    // Drops the lines above the size, which hold the call, the handle and where the context came
    // from. These differ between two traces even when the states agree. Output with no size line
    // gives an empty string.
    const size_t at = out.find("  size: ");
    return at == std::string::npos ? "" : out.substr(at);
}

TEST_F(TraceQueries, AContextTheTraceSawMadeStartsInTheRenderersWorkingState) {
    // The renderer's own description of a fresh context, which the trace
    // records when it finds the context open ...
    const std::string found = folder + "/found.r3dtrace";
    R3dContext context = r3d::CreateOffscreenContext(24, 16, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    SetTraceVariable(found);
    // One call is enough to make the trace describe the context, and a read leaves the fresh state
    // unchanged.
    R3dGetState(context, R3dEnableBits);
    SetTraceVariable("");
    R3dDeleteRC(context);
    // ... against the state followed for one the trace saw made.
    CraftedTrace made;
    // The size has to match the 24x16 context above, since the size line is among the fields
    // compared. The creation is call 0 and the read is call 1, so "--call 1" is the last call of
    // this trace.
    made.Create(1, 24, 16).Record(tf::record::GetState{.context = 1, .which = R3dEnableBits});
    const std::string madePath = folder + "/made.r3dtrace";
    made.Write(madePath);
    CommandOutput a = Run(r3dtrace::RunState, {found, "--call", "1"});
    CommandOutput b = Run(r3dtrace::RunState, {madePath, "--call", "1"});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // Two empty strings would be equal, so this makes sure there were fields to compare.
    EXPECT_NE(Fields(a.out), "") << a.out;
    EXPECT_EQ(Fields(a.out), Fields(b.out));
}

TEST_F(TraceQueries, DiffStateNamesTheFieldInWhichTheContextsPart) {
    const std::string a = folder + "/always.r3dtrace", b = folder + "/nearer.r3dtrace";
    // The two recordings differ only in the depth function passed in. The context handles may
    // differ as well, which is why the expected line names both.
    const std::string ca = RecordStates(a, R3dDepthFarther | R3dDepthSame | R3dDepthNearer).context;
    const std::string cb = RecordStates(b, R3dDepthNearer).context;
    CommandOutput differ = Run(r3dtrace::RunDiffState, {a, b, "--call", "15"});
    EXPECT_EQ(differ.status, 1) << differ.out << differ.err;
    EXPECT_NE(differ.out.find("\ncontext " + ca + " (B: " + cb +
                              "): depth-function: A always, B nearer\n"),
              std::string::npos)
        << differ.out;
    // One line starting with "context " means that no second field was reported as different.
    EXPECT_EQ(LinesStarting(differ.out, "context "), 1u) << differ.out;
    // At call 1 neither trace has reached the depth function, set at call 2, so the same two files
    // now compare as equal and the status is 0 instead of 1.
    CommandOutput same = Run(r3dtrace::RunDiffState, {a, b, "--call", "1"});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    EXPECT_NE(same.out.find("the states are the same\n"), std::string::npos) << same.out;
}

TEST_F(TraceQueries, ASnapshotJustBeforeAReadBackIsTheFrameReadBack) {
    // The call before each read-back draws; nothing between it and the
    // read-back changes a pixel.
    std::string calls;
    std::vector<uint64_t> reads;
    // Collects the read-backs that mark a frame and builds the list for --snapshot-at from the
    // call before each. Read-backs at calls 10 and 20 would give "9,19".
    for (const tf::TraceCall &traced : eight.calls)
        if (traced.call.kind == tf::CallKind::GetBuffers && tf::IsFrameMark(traced.call)) {
            reads.push_back(traced.index);
            calls += (calls.empty() ? "" : ",") + std::to_string(traced.index - 1);
        }
    ASSERT_EQ(reads.size(), 8u);
    const std::string out = folder + "/out";
    CommandOutput replay =
        Run(r3dtrace::RunReplay, {kEight, "--output", out, "--snapshot-at", calls});
    ASSERT_EQ(replay.status, 0) << replay.out << replay.err;
    std::istringstream frames(FileText(out + "/frames.txt"));
    std::istringstream snapshots(FileText(out + "/snapshots.txt"));
    size_t compared = 0;
    // Pairs the two lists by order: the nth read-back line of frames.txt goes with the nth line of
    // snapshots.txt. Lines for frames that were not read back are passed over without using up a
    // snapshot.
    for (std::string frame; std::getline(frames, frame);) {
        if (frame.find(" read-back ") == std::string::npos) continue;
        std::string snapshot;
        ASSERT_TRUE(std::getline(snapshots, snapshot));
        const std::string frameFile = frame.substr(0, frame.find(' '));
        const std::string snapshotFile = snapshot.substr(0, snapshot.find(' '));
        // Confirms the pairing before the pictures are compared: the snapshot must be of the call
        // just before this read-back.
        EXPECT_NE(snapshot.find(" call=" + std::to_string(reads[compared] - 1) + " "),
                  std::string::npos)
            << snapshot;
        // The first word of each line is a file name in the output folder. The files are compared
        // byte for byte.
        EXPECT_EQ(FileText(out + "/" + snapshotFile), FileText(out + "/" + frameFile))
            << snapshotFile << " and " << frameFile;
        compared += 1;
    }
    EXPECT_EQ(compared, 8u);
}

// A copy of the trace whose data block id has its bytes changed, the
// block's check word made again.
std::vector<uint8_t> AlteredBlock(const ReadBack &file, int64_t id,
                                  const std::function<void(uint8_t *)> &change) {
    std::vector<uint8_t> bytes = file.bytes;
    // The view points into file.bytes, so the difference of the two pointers is an offset that
    // holds for the copy too. The copy is changed and the original stays as it was read.
    const tf::BlobView view = tf::TraceBlob(file.reader, id);
    const size_t data = static_cast<size_t>(view.bytes - file.bytes.data());
    // The change has to come before the check word is computed, and it must not alter the block's
    // size, as the length in front of the data is kept.
    change(&bytes[data]);
    // [u32 length][u8 kind][u32 number][data][u32 check]
    const uint8_t *body = &bytes[data - 4];
    // The check covers the block's number and its data, hence the start 4 bytes before the data
    // and the size plus 4. The kind is passed on its own, and the length is not covered.
    const uint32_t check =
        tf::RecordCheck(static_cast<uint8_t>(tf::CallKind::Blob), body, view.size + 4);
    // Stores the check word lowest byte first, whatever the byte order of the machine.
    for (size_t i = 0; i < 4; ++i)
        bytes[data + view.size + i] = static_cast<uint8_t>(check >> (8 * i));
    return bytes;
}

std::string Float(float value) {
    char text[32];
    // Nine significant digits are enough to tell any two different floats apart, so the old and
    // new values cannot print alike.
    snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string Rgba(const uint8_t *texel) {
    char text[48];
    snprintf(text, sizeof text, "rgba(%u,%u,%u,%u)", texel[0], texel[1], texel[2], texel[3]);
    return text;
}

// One kind of data block: how to find a call that uses it, and an edit that changes one element
// and returns the line diff should then print.
struct BlockCase {
    const char *name;
    std::function<bool(const tf::Call &)> picks;                    // the call whose block changes
    std::function<std::string(uint8_t *, const tf::Call &)> change; // the line expected
};

TEST_F(TraceQueries, DiffNamesTheElementAndFieldOfADataBlockThatDiffers) {
    const BlockCase cases[] = {
        {"vertex 1's v",
         [](const tf::Call &call) {
             return call.kind == tf::CallKind::Primitive &&
                    call.values[tf::primitive::kFormat] == R3dFormatPositionTexture;
         },
         [](uint8_t *data, const tf::Call &) {
             float v;
             // A vertex of this format takes 24 bytes and v is its last float, so vertex 1's v is
             // at 24 + 20 = 44. memcpy is used because the block may start at an address not
             // aligned for a float.
             memcpy(&v, data + 24 + 20, 4);
             const float moved = v + 0.25f;
             memcpy(data + 24 + 20, &moved, 4);
             return "field data, vertex 1, field v: A " + Float(v) + ", B " + Float(moved);
         }},
        {"a glyph's bit",
         [](const tf::Call &call) {
             return call.kind == tf::CallKind::Bitmap &&
                    call.values[tf::bitmap::kBitsPerPixel] == R3dMaskBitsPerPixel &&
                    call.values[tf::bitmap::kHeight] > 2;
         },
         [](uint8_t *data, const tf::Call &call) {
             // Rows follow each other at the bytes they use, so row 2 starts at 2 * row; the
             // height check above makes sure it exists. The leftmost column is the top bit, so
             // column 3 is 0x80 >> 3 = 0x10.
             const int64_t row = tf::RowBytesUsed(call.values[tf::bitmap::kWidth], 1);
             uint8_t &byte = data[2 * row];
             const bool was = (byte & 0x10) != 0; // column 3
             byte ^= 0x10;
             return std::string("field data, row 2, column 3: A ") + (was ? "set" : "clear") +
                    ", B " + (was ? "clear" : "set");
         }},
        {"a texel", [](const tf::Call &call) { return call.kind == tf::CallKind::LoadTexture; },
         [](uint8_t *data, const tf::Call &call) {
             // Texel (5, 1) lies one full row and 5 texels in, at 4 bytes each: for a width of 64
             // that is (64 + 5) * 4 = 276.
             uint8_t *texel = data + (call.values[tf::load_texture::kWidth] + 5) * 4;
             const std::string was = Rgba(texel);
             // Flipping the top bit moves red by 128 up or down, so the texel changes whatever it
             // held. The old text has to be taken before this.
             texel[0] ^= 0x80;
             return "field data, texel (5, 1): A " + was + ", B " + Rgba(texel);
         }},
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        const tf::TraceCall *picked = nullptr;
        for (const tf::TraceCall &traced : eight.calls)
            if (c.picks(traced.call)) {
                picked = &traced;
                break;
            }
        ASSERT_NE(picked, nullptr);
        // The data field of each kind.
        uint8_t field = tf::load_texture::kData;
        if (picked->call.kind == tf::CallKind::Primitive) field = tf::primitive::kData;
        if (picked->call.kind == tf::CallKind::Bitmap) field = tf::bitmap::kData;
        const int64_t id = picked->call.values[field];
        // The first call naming the block is where the traces part.
        uint64_t first = 0;
        // An earlier call of the same kind may name the same block without passing the case's own
        // test, such as a primitive of another format. The altered bytes would show there first,
        // so the expected index is searched by block and not taken from picked.
        for (const tf::TraceCall &traced : eight.calls)
            if (traced.call.kind == picked->call.kind && traced.call.values[field] == id) {
                first = traced.index;
                break;
            }
        std::string expected;
        // AlteredBlock runs the edit before it returns, so expected is filled in by the time the
        // diff's output is checked.
        const std::vector<uint8_t> bytes = AlteredBlock(
            eight, id, [&](uint8_t *data) { expected = c.change(data, picked->call); });
        const std::string other = folder + "/altered.r3dtrace";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when diff opens it.
        std::ofstream(other, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        CommandOutput diff = Run(r3dtrace::RunDiff, {kEight, other});
        EXPECT_EQ(diff.status, 1) << diff.out << diff.err;
        // Matches only at the start of the output, and the space after the number keeps call 12
        // from matching call 120.
        EXPECT_EQ(diff.out.rfind("first difference at call " + std::to_string(first) + " ", 0), 0u)
            << diff.out;
        EXPECT_NE(diff.out.find("\n  " + expected + "\n"), std::string::npos) << diff.out;
        EXPECT_EQ(diff.out.find("A has "), std::string::npos) << diff.out;
    }
}

// The page lists a call as [index,frame,kind,"text",...] in its data.
bool Listed(const std::string &page, const tf::TraceCall &traced) {
    // The opening bracket and the commas bound the numbers, so call 39 is not found inside the
    // entry of call 139.
    return page.find("[" + std::to_string(traced.index) + "," + std::to_string(traced.frame) + "," +
                     std::to_string(tf::CallSlot(traced.call.kind)) + ",\"") != std::string::npos;
}

TEST_F(TraceQueries, TheReportKeepsToItsCapsAndSaysSo) {
    const std::string out = folder + "/report";
    CommandOutput report = Run(r3dtrace::RunReport, {kEight, "--output", out, "--max-snapshots",
                                                     "3", "--max-calls", "40"});
    ASSERT_EQ(report.status, 0) << report.out << report.err;
    size_t pictures = 0, thumbnails = 0;
    // The iterator throws if the folder is missing, which googletest reports as a failure of the
    // test.
    for (const auto &entry : std::filesystem::directory_iterator(out + "/snapshots"))
        pictures += entry.is_regular_file();
    for (const auto &entry : std::filesystem::directory_iterator(out + "/thumbs"))
        thumbnails += entry.is_regular_file();
    EXPECT_EQ(pictures, 3u);
    // The 16 thumbnails go beyond the 3 given to --max-snapshots, so that cap holds for the
    // pictures alone.
    EXPECT_EQ(thumbnails, 16u); // every frame mark
    const std::string page = FileText(out + "/index.html");
    EXPECT_NE(page.find("Pictures were made for the first 3 calls that needed one"),
              std::string::npos);
    EXPECT_NE(page.find("The first 40 calls chosen are listed, " +
                        std::to_string(eight.calls.size() - 40) + " more are not"),
              std::string::npos);
    // Calls 0 to 39 alone are listed.
    EXPECT_TRUE(Listed(page, eight.calls[39]));
    EXPECT_FALSE(Listed(page, eight.calls[40]));
}

TEST_F(TraceQueries, TheReportListsTheCallsAndFramesChosen) {
    // The host's frame 2 of the 8, from call 1000 on.
    const tf::TraceCall *first = nullptr, *last = nullptr;
    r3dtrace::FrameNumbering numbering;
    for (const tf::TraceCall &traced : eight.calls) {
        // The numbering carries its count from call to call, so it has to be given each call in
        // order, before the filter below skips any.
        const r3dtrace::CallFrame where = r3dtrace::NumberCall(numbering, traced.call);
        if (where.frame != 2 || traced.index < 1000) continue;
        if (first == nullptr) first = &traced;
        last = &traced;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_LT(first->index, last->index);
    // These checks make the neighbours used below exist: last + 1 is still inside eight.calls, and
    // first - 1 is too, because first has an index of at least 1000.
    ASSERT_LT(last->index + 1, eight.calls.size());
    const std::string out = folder + "/report";
    // The two options narrow each other: a call is listed only if it is in frame 2 and also at
    // index 1000 or later. The calls just outside on either side must be absent.
    CommandOutput report =
        Run(r3dtrace::RunReport, {kEight, "--output", out, "--frames", "2", "--calls", "1000-"});
    ASSERT_EQ(report.status, 0) << report.out << report.err;
    const std::string page = FileText(out + "/index.html");
    EXPECT_FALSE(Listed(page, *(first - 1)));
    EXPECT_TRUE(Listed(page, *first));
    EXPECT_TRUE(Listed(page, *last));
    EXPECT_FALSE(Listed(page, *(last + 1)));
    // A range that runs backwards is refused as a usage error with status 2, and the message
    // repeats the text given.
    CommandOutput bad = Run(r3dtrace::RunReport, {kEight, "--output", out, "--frames", "5-2"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--frames wants A-B, A-, -B or N, got 5-2"), std::string::npos)
        << bad.err;
}

// A trace whose first context is too large for the replay's limits.
struct LimitCase {
    const char *name;
    int (*command)(int, char **);
    std::vector<std::string> arguments; // TRACE stands for the trace, OUT for a folder
};

TEST_F(TraceQueries, CraftedSizesStopStateReportAndSnapshotsWithinTheLimits) {
    CraftedTrace huge;
    // 16384 * 16384 is 268435456 pixels, 8 times the 33554432 allowed. This trace creates the
    // context, while the next one describes a context found open; both must be stopped at call 0.
    huge.Create(1, 16384, 16384).Record(tf::record::ClearBuffers{.context = 1, .mask = 1});
    CraftedTrace seen;
    seen.Seen(3, 16384, 16384).Record(tf::record::ClearBuffers{.context = 3, .mask = 1});
    const LimitCase cases[] = {
        {"state", r3dtrace::RunState, {"TRACE", "--call", "1"}},
        {"diff-state", r3dtrace::RunDiffState, {"TRACE", "TRACE", "--call", "1"}},
        {"report", r3dtrace::RunReport, {"TRACE", "--output", "OUT"}},
        {"replay --snapshot-at",
         r3dtrace::RunReplay,
         {"TRACE", "--output", "OUT", "--snapshot-at", "1"}},
    };
    for (const CraftedTrace *trace : {&huge, &seen}) {
        const std::string path = folder + "/huge.r3dtrace";
        trace->Write(path);
        // The file is written again for each trace, so the same four commands are tried on both
        // ways a context can appear.
        for (const LimitCase &c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<std::string> arguments;
            for (const std::string &argument : c.arguments)
                arguments.push_back(argument == "TRACE" ? path
                                    : argument == "OUT" ? folder + "/out"
                                                        : argument);
            CommandOutput run = Run(c.command, arguments);
            // Status 2 keeps the refusal apart from the 1 with which diff-state reports a
            // difference.
            EXPECT_EQ(run.status, 2) << run.out << run.err;
            EXPECT_NE(run.err.find("replay stopped: call 0 asks for a 16384x16384 context, which "
                                   "would make 268435456 pixels live at once, more than the "
                                   "33554432 allowed"),
                      std::string::npos)
                << run.err;
        }
    }
    // A lower limit holds for each as well: a 20x20 context against 100
    // pixels, and within 400 the same calls run.
    CraftedTrace small;
    small.Create(1, 20, 20).Record(tf::record::ClearBuffers{.context = 1, .mask = 1});
    const std::string path = folder + "/small.r3dtrace";
    small.Write(path);
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *limit : {"100", "400"}) {
            std::vector<std::string> arguments;
            for (const std::string &argument : c.arguments)
                arguments.push_back(argument == "TRACE" ? path
                                    : argument == "OUT" ? folder + "/out"
                                                        : argument);
            // The limit goes at the end, so the same argument lists serve with and without it.
            arguments.insert(arguments.end(), {"--max-pixels", limit});
            CommandOutput run = Run(c.command, arguments);
            // The context has 20 * 20 = 400 pixels, so a limit of 400 is met exactly and must
            // still let the calls run, while 100 must stop them.
            const bool over = strcmp(limit, "100") == 0;
            EXPECT_EQ(run.status, over ? 2 : 0) << limit << run.out << run.err;
            // Compares two booleans: the message has to be there when the limit is passed and has
            // to be absent when it is not.
            EXPECT_EQ(run.err.find("more than the 100 allowed") != std::string::npos, over)
                << run.err;
        }
    }
}

} // namespace
} // namespace r3d_test
