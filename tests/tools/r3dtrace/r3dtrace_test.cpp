// r3dtrace over traces recorded here through the renderer (some altered
// afterwards, record by record) and traces built call by call: replay gives
// the recording's frames with one thread and with several, names its frame
// files and counts the frames and results unlike the recording's; diff finds
// calls that differ where the pixels agree, names a differing data block's
// first value, and masks exactly the differing pixels; stats counts each
// kind; dump keeps to its frames; every command answers with its exit
// status (0 success, 1 a difference, 2 bad usage or an unreadable trace) and
// a line naming what was wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "commands.h"
#include "crafted_trace.h"
#include "offscreen.h"
#include "read_all.h"
#include "trace_setting.h"
#include "png_pixels.h"
#include "replay.h"
#include "trace_input.h"

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;

// Two frames of a shaded triangle over a cleared frame, each read back and
// presented; colour varies the clear colour, depth the first vertex's z
// (which, with no depth test, changes the call's data and no pixel).
void Record(const std::string &path, uint32_t colour, float depth = 0.0f) {
    // The context is made before the trace variable is set, so the recording starts with a context
    // already open. The dump test relies on this when it looks for the buffers of a context found
    // open.
    R3dContext context = r3d::CreateOffscreenContext(40, 30, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    SetTraceVariable(path);
    // Seven floats a vertex, x y z then r g b a, so a vertex takes 28 bytes and the block 84. The
    // dump test expects these sizes and the diff test counts its byte offsets from them.
    float triangle[21] = {2,   2, depth, 255, 0,  0, 255, 38, 5,   0,  0,
                          255, 0, 255,   10,  28, 0, 0,   0,  255, 255};
    R3dSetState(context, R3dEnableBits, R3dBitGouraud);
    for (int frame = 0; frame < 2; ++frame) {
        // The second frame's clear colour is one higher in its low byte: 0xFF203040 gives
        // 0xFF203040 and then 0xFF203041. A recording started from 0xFF203041 therefore differs
        // from it in both frames, not in the first alone.
        R3dSetState(context, R3dClearColour, colour + frame);
        R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
        // Only vertex 0's x moves, and it moves before the draw, so the frames hold x=5 and x=8
        // and never the 2 written in the array.
        triangle[0] += 3;
        R3dPrimitive(context, R3dTriangle, R3dFormatPositionColour, 3, R3dFormatPositionColourBytes,
                     triangle);
        FrameBufferInfo info{};
        // The read-back and the swap below each count as a frame mark, so the two passes give a
        // replay four frames in the order read, swap, read, swap.
        R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0);
        R3dSwapBuffers(context, 4);
    }
    R3dDeleteRC(context);
    SetTraceVariable("");
}

// The arguments are taken by value because a command wants writable char pointers: argv points
// into strings this call owns until the command returns. The first entry is the first real
// argument, as no program or command name is put before it, and no null pointer ends the array.
int RunCommand(int (*command)(int, char **), std::vector<std::string> arguments) {
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    return command(static_cast<int>(argv.size()), argv.data());
}

// Gives each test a folder of its own and a fresh recording in it, which the tests use as the
// reference side. Whatever a test writes goes below that folder, so removing it is all the
// cleaning up there is.
class R3dtrace : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running test's name is part of the path, so two tests do not share files. The folder
        // is removed before it is made because a run that was broken off may have left one behind.
        folder = TempTracePath("r3dtrace_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        trace = folder + "/a.r3dtrace";
        Record(trace, 0xFF203040);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder, trace;
};

// Replays the whole trace in process and copies the pixels of each frame, so the result outlives
// EndReplay. It uses EXPECT checks only, since gtest's ASSERT macros cannot be used in a function
// that returns a value.
std::vector<std::vector<uint32_t>> ReplayFrames(const std::string &path, int32_t threads,
                                                uint64_t &differences) {
    ReadBack file;
    EXPECT_TRUE(ReadAllFile(path, file));
    r3dtrace::Replay replay;
    EXPECT_TRUE(r3dtrace::StartReplay(replay, file.bytes, threads));
    std::vector<std::vector<uint32_t>> frames;
    r3dtrace::ReplayFrame frame;
    // The loop stops on any result other than a frame, the end as well as a failure. That is why
    // replay.failed is looked at afterwards: without it a replay that broke off early would pass
    // for a short trace.
    while (r3dtrace::ReplayToFrame(replay, &frame) == r3dtrace::StepResult::Frame)
        frames.emplace_back(frame.pixels, frame.pixels + frame.width * frame.height);
    EXPECT_FALSE(replay.failed) << replay.error.message;
    differences = replay.differences;
    // This makes the helper fit only for traces that replay as they were recorded. The tests that
    // expect differences drive the replay themselves or go through the command.
    EXPECT_EQ(replay.firstDifference, "");
    r3dtrace::EndReplay(replay);
    return frames;
}

TEST_F(R3dtrace, ReplayGivesTheRecordedFramesOnOneThreadAndOnSeveral) {
    // Both counts start at 1, so the checks for 0 below also show that ReplayFrames stored a
    // count.
    uint64_t one = 1, four = 1;
    auto single = ReplayFrames(trace, 1, one);
    auto split = ReplayFrames(trace, 4, four);
    EXPECT_EQ(one, 0u);
    EXPECT_EQ(four, 0u);
    ASSERT_EQ(single.size(), 4u); // a read-back and a swap per frame
    EXPECT_EQ(single, split);
    // Frames 0 and 2 are the read-backs of the two passes. They must differ, or the comparison of
    // one thread with four would prove little, as a replay that repeated a single picture would
    // also satisfy it.
    EXPECT_NE(single[0], single[2]);
}

TEST_F(R3dtrace, ReplayWritesEveryFrameMark) {
    std::string out = folder + "/frames";
    EXPECT_EQ(RunCommand(r3dtrace::RunReplay, {trace, "--output", out, "--threads", "2"}), 0);
    // Named as the host numbers its frames: each frame read back, then shown.
    for (const char *name : {"frame_0000_read.png", "frame_0000_swap.png", "frame_0001_read.png",
                             "frame_0001_swap.png", "frames.txt"})
        EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
    std::ifstream list(out + "/frames.txt");
    std::string first;
    std::getline(list, first);
    // rfind with position 0 can match at the start of the string only, so this is a test for a
    // prefix. The other tests here use the same form for lines whose tail varies, such as a
    // context handle.
    EXPECT_EQ(first.rfind("frame_0000_read.png read-back", 0), 0u) << first;
}

TEST_F(R3dtrace, DiffFindsTheFirstDifferingCallAndTheDifferingPixels) {
    std::string other = folder + "/b.r3dtrace";
    Record(other, 0xFF203041);
    std::string masks = folder + "/masks";
    // A trace compared with itself gives status 0, and the output folder must not appear even
    // though --output names it: the folder comes into being with the first differing frame. The
    // order matters here, since the next command does create it.
    EXPECT_EQ(RunCommand(r3dtrace::RunDiff, {trace, trace, "--output", masks}), 0);
    EXPECT_FALSE(std::filesystem::exists(masks));
    EXPECT_EQ(RunCommand(r3dtrace::RunDiff, {trace, other, "--output", masks}), 1);
    // Both frames and the mask, under the name of the host's first frame.
    for (const char *folder : {"/a/", "/b/", "/mask/"})
        EXPECT_TRUE(std::filesystem::exists(masks + folder + "frame_0000_read.png")) << folder;
}

// One command line and the exit status it must give. The table is written with placeholder words
// because the paths depend on the running test; MISSING and OUT are replaced in the same way as
// the words named below.
struct UsageCase {
    const char *name;
    int (*command)(int, char **);
    std::vector<std::string> arguments; // TRACE, CUT, NONE stand for files
    int status;
};

TEST_F(R3dtrace, ExitStatusesTellSuccessDifferenceAndBadInput) {
    // The trace cut inside its last record, and a file that is none.
    std::vector<uint8_t> bytes;
    char message[256];
    ASSERT_TRUE(r3d::tracefile::ReadWholeFile(trace.c_str(), bytes, message, sizeof message));
    std::string cut = folder + "/cut.r3dtrace";
    // Dropping three bytes leaves the last record incomplete while the ones before it stay whole.
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any command opens the file; a named stream could still hold bytes back.
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), bytes.size() - 3);
    std::string none = folder + "/none.r3dtrace";
    std::ofstream(none) << "not a trace";
    // Every command gets at least one input it must refuse with 2. The range 3-1 is well formed
    // but runs backwards, and a thread count of 0 lies just below the lowest one allowed. The cut
    // trace must fail in dump and stats too, although most of its calls can be read.
    const UsageCase cases[] = {
        {"dump", r3dtrace::RunDump, {"TRACE"}, 0},
        {"dump of frames", r3dtrace::RunDump, {"TRACE", "--frames", "1-1"}, 0},
        {"dump, bad range", r3dtrace::RunDump, {"TRACE", "--frames", "3-1"}, 2},
        {"dump of a cut trace", r3dtrace::RunDump, {"CUT"}, 2},
        {"dump of no trace", r3dtrace::RunDump, {"NONE"}, 2},
        {"dump of a missing file", r3dtrace::RunDump, {"MISSING"}, 2},
        {"stats", r3dtrace::RunStats, {"TRACE"}, 0},
        {"stats of a cut trace", r3dtrace::RunStats, {"CUT"}, 2},
        {"stats without a file", r3dtrace::RunStats, {}, 2},
        {"replay without output", r3dtrace::RunReplay, {"TRACE"}, 2},
        {"replay, bad threads",
         r3dtrace::RunReplay,
         {"TRACE", "--output", "OUT", "--threads", "0"},
         2},
        {"replay of a cut trace", r3dtrace::RunReplay, {"CUT", "--output", "OUT"}, 2},
        {"diff of one", r3dtrace::RunDiff, {"TRACE"}, 2},
        {"diff with a cut trace", r3dtrace::RunDiff, {"TRACE", "CUT"}, 2},
    };
    for (const UsageCase &c : cases) {
        std::vector<std::string> arguments;
        // A word that is no placeholder passes through unchanged, which is how options and their
        // values reach the command. An option value spelled like a placeholder would be replaced
        // as well.
        for (const std::string &argument : c.arguments)
            arguments.push_back(argument == "TRACE"     ? trace
                                : argument == "CUT"     ? cut
                                : argument == "NONE"    ? none
                                : argument == "MISSING" ? folder + "/missing"
                                : argument == "OUT"     ? folder + "/out"
                                                        : argument);
        EXPECT_EQ(RunCommand(c.command, arguments), c.status) << c.name;
    }
}

// The trace's bytes with one call record replaced by change(call), which
// keeps its kind and so its record's size.
std::vector<uint8_t> Altered(const std::string &path,
                             const std::function<bool(tf::Call &)> &change) {
    // Works on the decoded calls to find the record and on the raw bytes to change it, so
    // everything outside that one record stays as recorded. If change accepts no call, the bytes
    // come back unaltered and no check here reports it.
    ReadBack file;
    EXPECT_TRUE(ReadAllFile(path, file));
    std::vector<uint8_t> bytes = file.bytes;
    for (const tf::TraceCall &traced : file.calls) {
        // change gets a copy of the call and answers whether it altered it. A false answer moves
        // on to the next call, so a callback picks its record by returning false until the right
        // kind comes by.
        tf::Call call = traced.call;
        if (!change(call)) continue;
        std::vector<uint8_t> record;
        tf::EncodeCall(call, record);
        // The new record is laid over the old one from its offset, without moving what follows.
        // This holds only while both have the same length: a longer record would run into the next
        // one, and a shorter one would leave old bytes behind it.
        std::copy(record.begin(), record.end(), bytes.begin() + traced.offset);
        // Only the first accepted call is altered, so the tests can expect exactly one difference.
        break;
    }
    return bytes;
}

// Binary mode keeps the platform from translating bytes that look like line ends, which would
// shift the record offsets. The temporary stream closes the file before the function returns, so a
// command can read it straight away.
void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// getline drops the line ends, so text that ends in a newline gives no empty last entry: "a\nb\n"
// becomes two lines. Empty lines in between are kept, and empty text gives an empty list, which
// lets the tests compare line counts with call counts.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(R3dtrace, DiffFindsCallsThatDifferWhereThePixelsAgree) {
    // Only the first vertex's z differs: the same pixels, another vertex block.
    const std::string other = folder + "/deeper.r3dtrace";
    Record(other, 0xFF203040, 0.5f);
    const std::string masks = folder + "/masks";
    CommandOutput diff = RunCaptured(r3dtrace::RunDiff, {trace, other, "--output", masks}, folder);
    // The status is 1 although no frame differs, because a difference in the calls alone is
    // enough. With no differing pixels there is nothing to mask, so the folder must not be made.
    EXPECT_EQ(diff.status, 1) << diff.out << diff.err;
    EXPECT_NE(diff.out.find("4 frames compared, 0 differ"), std::string::npos) << diff.out;
    EXPECT_FALSE(std::filesystem::exists(masks));
    // The two lines name the block's first differing byte, the top byte of
    // vertex 0's z, and the word it lies in.
    const std::vector<std::string> lines = Lines(diff.out);
    ASSERT_GE(lines.size(), 3u) << diff.out;
    EXPECT_EQ(lines[0].rfind("first difference at call ", 0), 0u) << diff.out;
    EXPECT_NE(lines[0].find("(frame 0):"), std::string::npos) << diff.out;
    // The z is the third float of the vertex, bytes 8 to 11. 0.0 is 0x00000000 and 0.5 is
    // 0x3f000000, and with the low byte stored first only byte 11 differs. Byte 11 lies within the
    // first 28 bytes, hence vertex 0, and its word starts at byte 8.
    const std::string where = "; data differs from byte 11 (vertex 0), its word at byte 8: ";
    EXPECT_EQ(lines[1].rfind("  A: R3dPrimitive(", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(where + "0x00000000"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind("  B: R3dPrimitive(", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(where + "0x3f000000"), std::string::npos) << lines[2];
}

TEST_F(R3dtrace, DiffMasksExactlyThePixelsThatDiffer) {
    const std::string other = folder + "/b.r3dtrace";
    Record(other, 0xFF203041);
    uint64_t ignored = 0;
    // The test replays both traces itself and works out the expected counts and masks from the
    // pixels, rather than taking them from the command it checks. The thread count 0 is accepted
    // here by StartReplay, while the command's --threads option refuses it.
    const auto framesA = ReplayFrames(trace, 0, ignored);
    const auto framesB = ReplayFrames(other, 0, ignored);
    ASSERT_EQ(framesA.size(), 4u);
    ASSERT_EQ(framesB.size(), 4u);
    const std::string masks = folder + "/masks";
    CommandOutput diff = RunCaptured(r3dtrace::RunDiff, {trace, other, "--output", masks}, folder);
    EXPECT_EQ(diff.status, 1) << diff.out << diff.err;
    for (uint32_t frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        uint64_t differing = 0;
        for (size_t i = 0; i < framesA[frame].size(); ++i)
            differing += framesA[frame][i] != framesB[frame][i];
        // Each of the four frames has to differ, or its mask would be missing and the loop would
        // have nothing to check.
        ASSERT_GT(differing, 0u);
        // Each frame is read back, then shown: named as the host numbered it.
        char name[32];
        // Replay counts frame marks while the file names count host frames, and each host frame
        // has two marks. Mark 3 gives 3 / 2 = 1 and an odd remainder, so frame_0001_swap.png.
        snprintf(name, sizeof name, "frame_%04u_%s.png", frame / 2, frame % 2 ? "swap" : "read");
        const std::string mask = (std::filesystem::path(masks) / "mask" / name).string();
        // The message uses the mark's own number, not the number in the file name, and 1200 is 40
        // x 30, all the pixels of the frame. Having the mask's path in the same string ties the
        // count to the right file.
        EXPECT_NE(diff.out.find("frame " + std::to_string(frame) + ": " +
                                std::to_string(differing) + " of 1200 pixels differ; mask " + mask),
                  std::string::npos)
            << diff.out;
        PngPixels picture;
        ASSERT_TRUE(ReadPngPixels(mask, picture));
        ASSERT_EQ(picture.width, 40);
        ASSERT_EQ(picture.height, 30);
        // A mask is white where the frames differ and black elsewhere, with nothing in between.
        // ASSERT is used so that a wrong mask stops at its first bad pixel instead of reporting
        // hundreds.
        for (size_t i = 0; i < picture.words.size(); ++i)
            ASSERT_EQ(picture.words[i], framesA[frame][i] != framesB[frame][i] ? 0xFFFFFFu : 0u)
                << "pixel " << i;
    }
    EXPECT_NE(diff.out.find("4 frames compared, 4 differ"), std::string::npos) << diff.out;
}

TEST_F(R3dtrace, ReplayCountsAFrameWhoseRecordedHashIsNotWhatItDraws) {
    uint64_t index = 0;
    // Flipping the lowest bit of the value recorded for the first read-back is certain to make it
    // unlike the one it had, whatever that was. The drawing calls are untouched, so the replay
    // still draws the right picture and only the record disagrees.
    const std::vector<uint8_t> bytes = Altered(trace, [&](tf::Call &call) {
        if (call.kind != tf::CallKind::GetBuffers) return false;
        call.values[tf::get_buffers::kFrame] ^= 1;
        return true;
    });
    const std::string altered = folder + "/altered.r3dtrace";
    WriteBytes(altered, bytes);
    ReadBack file;
    // Reading the altered file again shows that it is still a well-formed trace, so the difference
    // below cannot come from a damaged record. It also gives the index of the altered call, which
    // the message must name.
    ASSERT_TRUE(ReadAllFile(altered, file));
    for (const tf::TraceCall &call : file.calls)
        if (call.call.kind == tf::CallKind::GetBuffers) {
            index = call.index;
            break;
        }
    r3dtrace::Replay replay;
    ASSERT_TRUE(r3dtrace::StartReplay(replay, file.bytes, 0));
    r3dtrace::ReplayFrame frame{};
    // The body is empty because only the running count matters. The difference is noted while
    // replaying, so the replay must be driven to its end before the count is compared with 1.
    while (r3dtrace::ReplayToFrame(replay, &frame) == r3dtrace::StepResult::Frame) {
    }
    // The swap that follows shows the same picture but has a record of its own, which was not
    // altered. A count of 2 would mean that one bad record spilled over to another mark.
    EXPECT_EQ(replay.differences, 1u);
    EXPECT_EQ(replay.firstDifference,
              "frame 0 (call " + std::to_string(index) + ") differs from the recording's");
    r3dtrace::EndReplay(replay);

    const std::string out = folder + "/frames";
    // The same trace goes through the command, which must turn the count into exit status 1 and
    // still write every frame.
    CommandOutput replayed = RunCaptured(r3dtrace::RunReplay, {altered, "--output", out}, folder);
    EXPECT_EQ(replayed.status, 1) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("; 1 differences from the recording"), std::string::npos)
        << replayed.out;
    const std::vector<std::string> listed = Lines(FileText(out + "/frames.txt"));
    ASSERT_EQ(listed.size(), 4u);
    // The comparison with i == 0 checks both directions at once: the first line must carry the
    // mark, and the other three must not.
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i].find(" DIFFERS") != std::string::npos, i == 0) << listed[i];
}

TEST_F(R3dtrace, ReplayCountsAResultUnlikeTheRecordings) {
    // The first clear-colour change recorded as refused; the replay's succeeds.
    const std::vector<uint8_t> bytes = Altered(trace, [](tf::Call &call) {
        // The code is checked as well as the kind, because the first state call in the recording
        // enables shading and is not the one wanted here.
        if (call.kind != tf::CallKind::SetState ||
            call.values[tf::set_state::kCode] != R3dClearColour)
            return false;
        // The recording now claims -2 where the replayed call returns 0. The pixels stay the same,
        // so the one difference reported comes from the result and not from a frame.
        call.values[tf::set_state::kResult] = -2;
        return true;
    });
    const std::string altered = folder + "/altered.r3dtrace";
    WriteBytes(altered, bytes);
    CommandOutput replayed =
        RunCaptured(r3dtrace::RunReplay, {altered, "--output", folder + "/frames"}, folder);
    EXPECT_EQ(replayed.status, 1) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("; 1 differences from the recording"), std::string::npos)
        << replayed.out;
    // The output must let a reader find the call: it prints the call with its arguments by name,
    // and then what the replay got. The newline in the second check keeps a result such as 01 or
    // 0x5 from matching.
    EXPECT_NE(replayed.out.find(", code=clear-colour"), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find(": replayed result 0\n"), std::string::npos) << replayed.out;
}

TEST_F(R3dtrace, ReplayNamesFramesByContextWhenTheTraceHasSeveral) {
    const std::string two = folder + "/two.r3dtrace";
    // Here the variable is set before the contexts are made, unlike in Record, so the trace holds
    // their creation. Both are open at once, which is what makes a frame number alone ambiguous:
    // each has a frame 0.
    SetTraceVariable(two);
    R3dContext wide = r3d::CreateOffscreenContext(16, 8, R3dSingleBuffered);
    R3dContext tall = r3d::CreateOffscreenContext(8, 16, R3dSingleBuffered);
    ASSERT_NE(wide, 0u);
    ASSERT_NE(tall, 0u);
    FrameBufferInfo info{};
    for (R3dContext context : {wide, tall}) {
        // Adding the handle gives each context a clear colour of its own; a handle of 1 would give
        // 0xFF000100.
        R3dSetState(context, R3dClearColour, 0xFF0000FFu + context);
        R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
        R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0);
    }
    R3dDeleteRC(wide);
    R3dDeleteRC(tall);
    SetTraceVariable("");
    const std::string out = folder + "/frames";
    CommandOutput replayed = RunCaptured(r3dtrace::RunReplay, {two, "--output", out}, folder);
    EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    // Each single-buffered context's frame 0, read back before any swap.
    const std::string names[2] = {"frame_0000_c" + std::to_string(wide) + "_read.png",
                                  "frame_0000_c" + std::to_string(tall) + "_read.png"};
    // The swapped sizes, 16x8 and 8x16, let the width tell whether a file holds the picture of the
    // context in its name. The listing must keep the order of the calls, so wide comes first.
    const int32_t widths[2] = {16, 8};
    const std::vector<std::string> listed = Lines(FileText(out + "/frames.txt"));
    ASSERT_EQ(listed.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        PngPixels picture;
        ASSERT_TRUE(ReadPngPixels(out + "/" + names[i], picture)) << names[i];
        EXPECT_EQ(picture.width, widths[i]);
        EXPECT_EQ(listed[i].rfind(names[i] + " read-back context=" +
                                      std::to_string(i == 0 ? wide : tall) + " call=",
                                  0),
                  0u)
            << listed[i];
    }
    EXPECT_FALSE(std::filesystem::exists(out + "/frame_0000.png"));
}

TEST_F(R3dtrace, StatsCountsEachFramesCallsTrianglesAndUploads) {
    namespace k = tf;
    CraftedTrace crafted;
    crafted.Create(1, 8, 8);
    // primitive, count, result: triangles, quads (two each), a polygon's fan,
    // a line strip, and a refused call that drew nothing.
    const int64_t primitives[5][3] = {{R3dTriangle, 6, R3dOk},
                                      {R3dQuad, 8, R3dOk},
                                      {R3dPolygon, 5, R3dOk},
                                      {R3dLineStrip, 4, R3dOk},
                                      {R3dTriangle, 9, R3dErrorArgument}};
    for (const auto &p : primitives)
        crafted.Record(k::record::Primitive{.context = 1,
                                            .primitive = p[0],
                                            .format = R3dFormatPosition,
                                            .count = p[1],
                                            .stride = R3dFormatPositionBytes,
                                            .vertices = 1,
                                            .result = p[2]});
    // The two uploads differ in their result alone, so the statistics can tell them apart by
    // nothing else. Both count as calls, R3dLoadTexture=2, but only the accepted one counts in
    // uploads=1.
    const auto upload = [](int64_t result) {
        return k::record::LoadTexture{.context = 1,
                                      .sourceBits = R3dColourBitsPerPixel,
                                      .textureBits = R3dColourBitsPerPixel,
                                      .width = 2,
                                      .height = 2,
                                      .pitch = 8,
                                      .texture = 1,
                                      .pixels = 1,
                                      .result = result};
    };
    // With the creation and the five primitives, these make the 12 calls of frame 0: two states, a
    // bitmap, two uploads and the swap. The swap belongs to the frame it ends, so the last state
    // change and the deletion form frame 1 with 2 calls.
    crafted.Record(k::record::SetState{.context = 1, .code = R3dDrawColour, .value = 5})
        .Record(k::record::SetState{.context = 1, .code = R3dClearColour, .value = 5})
        .Record(k::record::Bitmap{.context = 1,
                                  .bitsPerPixel = R3dMaskBitsPerPixel,
                                  .width = 8,
                                  .height = 8,
                                  .rowBytes = 1,
                                  .bits = 1})
        .Record(upload(R3dOk))
        .Record(upload(R3dErrorTexture))
        .Swap(1, 8, 8, 0)
        .Record(k::record::SetState{.context = 1, .code = R3dDrawColour, .value = 6})
        .Delete(1);
    const std::string path = folder + "/crafted.r3dtrace";
    crafted.Write(path);
    CommandOutput stats = RunCaptured(r3dtrace::RunStats, {path}, folder);
    EXPECT_EQ(stats.status, 0) << stats.err;
    // The whole output is compared, so an extra line or field fails too. A kind without calls is
    // left out of the list after the bar, and that list has an order of its own: frame 1 names
    // R3dDeleteRC first, although the state change came before it.
    EXPECT_EQ(Lines(stats.out),
              (std::vector<std::string>{
                  "frame 0: calls=12 primitives=5 triangles=9 bitmaps=1 uploads=1 states=2 "
                  "swaps=1 read-backs=0 | "
                  "R3dCreateRC=1 R3dSetState=2 R3dPrimitive=5 R3dBitmap=1 R3dSwapBuffers=1 "
                  "R3dLoadTexture=2",
                  "frame 1: calls=2 primitives=0 triangles=0 bitmaps=0 uploads=0 states=1 "
                  "swaps=0 read-backs=0 | "
                  "R3dDeleteRC=1 R3dSetState=1",
                  "total: calls=14 primitives=5 triangles=9 bitmaps=1 uploads=1 states=3 "
                  "swaps=1 read-backs=0 | "
                  "R3dCreateRC=1 R3dDeleteRC=1 R3dSetState=3 R3dPrimitive=5 R3dBitmap=1 "
                  "R3dSwapBuffers=1 R3dLoadTexture=2"}));
}

// The recording's triangle, moved 3 pixels right each frame, read back from
// its block by its format's fields; the context's buffers, found open, as
// hex rows; a block named again is not shown again.
TEST_F(R3dtrace, DumpDataShowsTheRecordedVerticesByTheirFields) {
    // --calls 4 picks the one call with that index, the first frame's draw, so the output is its
    // line followed by its data block and nothing else.
    CommandOutput first = RunCaptured(r3dtrace::RunDump, {trace, "--data", "--calls", "4"}, folder);
    EXPECT_EQ(first.status, 0) << first.err;
    std::vector<std::string> lines = Lines(first.out);
    ASSERT_EQ(lines.size(), 5u) << first.out;
    EXPECT_EQ(lines[0].rfind("4 frame=0 context=", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" R3dPrimitive(context="), std::string::npos) << lines[0];
    // The 84 bytes are 3 vertices of 28 bytes. The number after # names the data block, and the
    // lines under the call use the same number.
    EXPECT_NE(lines[0].find(", format=xyz-rgba, count=3, stride=28, vertices=set, data=#3(84 "
                            "bytes)) -> ok"),
              std::string::npos)
        << lines[0];
    // The call's line holds a context handle that is not fixed, so it is checked in pieces above
    // and taken off here. What remains is fixed text and can be compared whole.
    lines.erase(lines.begin());
    EXPECT_EQ(lines, (std::vector<std::string>{"    data #3: 3 vertices of xyz-rgba, 28 bytes each",
                                               "    vertex 0: x=5 y=2 z=0 r=255 g=0 b=0 a=255",
                                               "    vertex 1: x=38 y=5 z=0 r=0 g=255 b=0 a=255",
                                               "    vertex 2: x=10 y=28 z=0 r=0 g=0 b=255 a=255"}));
    // The second frame's block shows x=8, two moves of 3 from 2. The newlines on both sides make
    // the match cover a full line, so x=8 cannot be found inside a longer one.
    CommandOutput second =
        RunCaptured(r3dtrace::RunDump, {trace, "--data", "--frames", "1"}, folder);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("\n    vertex 0: x=8 y=2 z=0 r=255 g=0 b=0 a=255\n"),
              std::string::npos)
        << second.out;
    CommandOutput buffers =
        RunCaptured(r3dtrace::RunDump, {trace, "--data", "--calls", "1"}, folder);
    EXPECT_NE(
        buffers.out.find("\n    draw buffer #1: 30 rows of 40 32-bit words in hex\n    row 0: "),
        std::string::npos)
        << buffers.out;
    // Both buffers point at block #1, so its 30 rows are printed under the first name and the
    // second refers back to them.
    EXPECT_NE(buffers.out.find("\n    shown buffer #1: shown above\n"), std::string::npos)
        << buffers.out;
}

TEST_F(R3dtrace, DumpShowsEveryCallOfTheFramesAskedFor) {
    ReadBack file;
    ASSERT_TRUE(ReadAllFile(trace, file));
    // The recording's one double-buffered context reads each frame back,
    // then presents it: a call's frame is the swaps before it.
    std::vector<uint32_t> frames;
    uint32_t swaps = 0;
    for (const tf::TraceCall &call : file.calls) {
        // The frame is noted before the swap is counted, so a swap belongs to the frame it ends.
        // After two swaps the count is 2, and the calls that follow, such as the deletion, lie in
        // frame 2.
        frames.push_back(swaps);
        swaps += call.call.kind == tf::CallKind::SwapBuffers;
    }
    CommandOutput all = RunCaptured(r3dtrace::RunDump, {trace}, folder);
    EXPECT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> lines = Lines(all.out);
    // Without --data a call takes exactly one line, so line i can be matched with call i.
    ASSERT_EQ(lines.size(), file.calls.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(
                      std::to_string(i) + " frame=" + std::to_string(frames[i]) + " context=", 0),
                  0u)
            << lines[i];
    for (const char *range : {"1-1", "1-2", "2", "0"}) {
        SCOPED_TRACE(range);
        // The bounds are read from the first and last characters, which works because the ranges
        // have single digits: "1-2" gives 1 and 2, and "2" gives 2 for both. An open range such as
        // "1-" could not be added to this list.
        const uint32_t first = static_cast<uint32_t>(range[0] - '0');
        const uint32_t last = static_cast<uint32_t>(range[strlen(range) - 1] - '0');
        size_t expected = 0;
        for (uint32_t frame : frames)
            expected += frame >= first && frame <= last;
        CommandOutput some = RunCaptured(r3dtrace::RunDump, {trace, "--frames", range}, folder);
        EXPECT_EQ(some.status, 0) << some.err;
        const std::vector<std::string> shown = Lines(some.out);
        ASSERT_EQ(shown.size(), expected) << some.out;
        // Every range asked for must hold some calls. This also shows that frame 2, the one after
        // the last swap, is not empty and can be selected.
        ASSERT_GT(expected, 0u);
        for (const std::string &line : shown) {
            const uint32_t frame =
                static_cast<uint32_t>(std::stoul(line.substr(line.find(" frame=") + 7)));
            EXPECT_TRUE(frame >= first && frame <= last) << line;
        }
    }
}

TEST_F(R3dtrace, BadArgumentsAndFilesAreNamedOnStandardError) {
    ReadBack file;
    ASSERT_TRUE(ReadAllFile(trace, file));
    const std::string cut = folder + "/cut.r3dtrace";
    WriteBytes(cut, std::vector<uint8_t>(file.bytes.begin(), file.bytes.end() - 3));
    // Reading stops at the start of the last record, not at the end of the file: a record that is
    // not whole is not taken in part. All four commands must report the same position.
    const std::string stop = "r3dtrace: " + cut + ": reading stopped at byte " +
                             std::to_string(file.calls.back().offset) + ": ";
    const std::string missing = folder + "/missing.r3dtrace";
    const std::string out = folder + "/out";
    // line is looked for anywhere in standard error, so it may be just the fixed part of a
    // message; for a missing file that is the path. Each option error must begin with the
    // command's name and repeat the value it got. The thread count 65 is one above the highest
    // allowed, and --frame must not be taken as short for --frames.
    const struct {
        const char *name;
        int (*command)(int, char **);
        std::vector<std::string> arguments;
        int status;
        std::string line; // on standard error
    } cases[] = {
        {"dump of a cut trace", r3dtrace::RunDump, {cut}, 2, stop},
        {"stats of a cut trace", r3dtrace::RunStats, {cut}, 2, stop},
        {"replay of a cut trace", r3dtrace::RunReplay, {cut, "--output", out}, 2, stop},
        {"diff with a cut trace", r3dtrace::RunDiff, {trace, cut}, 2, stop},
        {"dump of a missing file", r3dtrace::RunDump, {missing}, 2, missing},
        {"replay of a missing file", r3dtrace::RunReplay, {missing, "--output", out}, 2, missing},
        {"diff with a missing file", r3dtrace::RunDiff, {missing, trace}, 2, missing},
        {"dump, bad range",
         r3dtrace::RunDump,
         {trace, "--frames", "3-1"},
         2,
         "r3dtrace dump: --frames wants A-B, A-, -B or N, got 3-1"},
        {"replay, bad threads",
         r3dtrace::RunReplay,
         {trace, "--output", out, "--threads", "65"},
         2,
         "r3dtrace replay: --threads wants 1 to 64, got 65"},
        {"replay, bad backend",
         r3dtrace::RunReplay,
         {trace, "--output", out, "--backend", "gl"},
         2,
         "r3dtrace replay: --backend wants r3d or mesa, got gl"},
        {"replay, threads for Mesa",
         r3dtrace::RunReplay,
         {trace, "--output", out, "--backend", "mesa", "--threads", "2"},
         2,
         "r3dtrace replay: --threads is the renderer's"},
        {"replay without output", r3dtrace::RunReplay, {trace}, 2, "usage: r3dtrace replay FILE"},
        {"stats of two files", r3dtrace::RunStats, {trace, trace}, 2, "usage: r3dtrace stats FILE"},
        {"diff of three files",
         r3dtrace::RunDiff,
         {trace, trace, trace},
         2,
         "usage: r3dtrace diff A B"},
        {"dump, unknown option",
         r3dtrace::RunDump,
         {trace, "--frame", "1"},
         2,
         "r3dtrace dump: unknown option --frame"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CommandOutput result = RunCaptured(c.command, c.arguments, folder);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
    }
    // The output folder is refused when it cannot be made.
    const std::string blocked = folder + "/blocked";
    // A plain file stands where the parent folder would have to be, so making the folder fails
    // whatever rights the user running the tests has.
    std::ofstream(blocked) << "a file, not a folder";
    CommandOutput refused =
        RunCaptured(r3dtrace::RunReplay, {trace, "--output", blocked + "/frames"}, folder);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("r3dtrace replay: cannot make " + blocked + "/frames"),
              std::string::npos)
        << refused.err;
}

} // namespace
} // namespace r3d_test
