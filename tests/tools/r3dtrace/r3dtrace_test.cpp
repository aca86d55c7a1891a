// r3dtrace over traces recorded here through the renderer: replay gives the
// recording's frames with one thread and with several; dump, stats, replay
// and diff answer with their exit statuses: 0 success, 1 a difference,
// 2 bad usage or an unreadable trace.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands.h"
#include "platform/renderer/offscreen.h"
#include "platform/trace/read_all.h"
#include "platform/trace/trace_setting.h"
#include "replay.h"
#include "trace_input.h"

namespace r3d_test {
namespace {

// Two frames of a shaded triangle over a cleared frame, each read back and
// presented; colour varies the clear colour.
void Record(const std::string &path, uint32_t colour) {
    R3dContext context = r3d::CreateOffscreenContext(40, 30, 0);
    ASSERT_NE(context, 0u);
    SetTraceVariable(path);
    float triangle[21] = {2,   2, 0,   255, 0,  0, 255, 38, 5,   0,  0,
                          255, 0, 255, 10,  28, 0, 0,   0,  255, 255};
    R3dSetState(context, R3dEnableBits, R3dBitGouraud);
    for (int frame = 0; frame < 2; ++frame) {
        R3dSetState(context, R3dClearColour, colour + frame);
        R3dClearBuffers(context, 5);
        triangle[0] += 3;
        R3dPrimitive(context, R3dTriangle, 3, 3, 28, triangle);
        FrameBufferInfo info{};
        R3dGetBuffers(context, &info, 128, 0);
        R3dSwapBuffers(context, 4);
    }
    R3dDeleteRC(context);
    SetTraceVariable("");
}

int RunCommand(int (*command)(int, char **), std::vector<std::string> arguments) {
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    return command(static_cast<int>(argv.size()), argv.data());
}

class R3dtrace : public ::testing::Test {
  protected:
    void SetUp() override {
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

std::vector<std::vector<uint32_t>> ReplayFrames(const std::string &path, int32_t threads,
                                                uint64_t &differences) {
    ReadBack file;
    EXPECT_TRUE(ReadAllFile(path, file));
    r3dtrace::Replay replay;
    EXPECT_TRUE(r3dtrace::StartReplay(replay, file.bytes, threads));
    std::vector<std::vector<uint32_t>> frames;
    r3dtrace::ReplayFrame frame;
    while (r3dtrace::ReplayToFrame(replay, &frame) == r3dtrace::StepResult::Frame)
        frames.emplace_back(frame.pixels, frame.pixels + frame.width * frame.height);
    EXPECT_FALSE(replay.failed) << replay.error.message;
    differences = replay.differences;
    EXPECT_EQ(replay.firstDifference, "");
    r3dtrace::EndReplay(replay);
    return frames;
}

TEST_F(R3dtrace, ReplayGivesTheRecordedFramesOnOneThreadAndOnSeveral) {
    uint64_t one = 1, four = 1;
    auto single = ReplayFrames(trace, 1, one);
    auto split = ReplayFrames(trace, 4, four);
    EXPECT_EQ(one, 0u);
    EXPECT_EQ(four, 0u);
    ASSERT_EQ(single.size(), 4u); // a read-back and a swap per frame
    EXPECT_EQ(single, split);
    EXPECT_NE(single[0], single[2]);
}

TEST_F(R3dtrace, ReplayWritesEveryFrameMark) {
    std::string out = folder + "/frames";
    EXPECT_EQ(RunCommand(r3dtrace::RunReplay, {trace, "--output", out, "--threads", "2"}), 0);
    for (const char *name :
         {"frame_0000.png", "frame_0001.png", "frame_0002.png", "frame_0003.png", "frames.txt"})
        EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
    std::ifstream list(out + "/frames.txt");
    std::string first;
    std::getline(list, first);
    EXPECT_EQ(first.rfind("frame_0000.png read-back", 0), 0u) << first;
}

TEST_F(R3dtrace, DiffFindsTheFirstDifferingCallAndTheDifferingPixels) {
    std::string other = folder + "/b.r3dtrace";
    Record(other, 0xFF203041);
    std::string masks = folder + "/masks";
    EXPECT_EQ(RunCommand(r3dtrace::RunDiff, {trace, trace, "--output", masks}), 0);
    EXPECT_FALSE(std::filesystem::exists(masks));
    EXPECT_EQ(RunCommand(r3dtrace::RunDiff, {trace, other, "--output", masks}), 1);
    EXPECT_TRUE(std::filesystem::exists(masks + "/mask_0000.png"));
}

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
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), bytes.size() - 3);
    std::string none = folder + "/none.r3dtrace";
    std::ofstream(none) << "not a trace";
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

} // namespace
} // namespace r3d_test
