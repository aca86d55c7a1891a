// Replays of crafted traces stay within what the replayed contexts hold and
// what the replay's limits allow: a frame mark claiming another size than
// its context gives the context's frame at the context's size (and counts
// as a difference), and contexts or textures beyond the limits stop replay
// and diff with a message and exit status 2 before anything is allocated.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_output.h"
#include "commands.h"
#include "crafted_trace.h"
#include "offscreen.h"
#include "read_all.h"
#include "png_pixels.h"
#include "replay.h"

namespace r3d_test {
namespace {

// Starts each test with an empty folder and no recording, since these traces are built call by
// call. Save is needed only by tests that go through a command; the others hand the trace's bytes
// to the replay directly.
class ReplayBounds : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = TempTracePath("replay_bounds_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The default name is the same each time, so saving again replaces the earlier file. A test
    // that needs two traces side by side must give them names.
    std::string Save(const CraftedTrace &trace, const char *name = "crafted.r3dtrace") {
        const std::string path = folder + "/" + name;
        trace.Write(path);
        return path;
    }
    std::string folder;
};

// A fresh double-buffered context shows black.
constexpr uint32_t kBlack = 0;

// A 1x1 context, then a swap that claims 16384x16384 (with the hash the
// 1x1 frame has, so only the size differs).
CraftedTrace OversizedSwap() {
    CraftedTrace trace;
    trace.Create(1, 1, 1).Swap(1, 16384, 16384, FrameHashOf(1, 1, kBlack));
    return trace;
}

TEST_F(ReplayBounds, AFrameIsTakenAtTheReplayedContextsSizeNotTheRecords) {
    const CraftedTrace trace = OversizedSwap();
    r3dtrace::Replay replay;
    ASSERT_TRUE(r3dtrace::StartReplay(replay, trace.bytes, 0));
    r3dtrace::ReplayFrame frame{};
    // The frame is still delivered, at the size of the context: had the replay followed the
    // record, it would have had to read 16384 x 16384 pixels out of a picture holding one.
    ASSERT_EQ(r3dtrace::ReplayToFrame(replay, &frame), r3dtrace::StepResult::Frame);
    EXPECT_EQ(frame.width, 1);
    EXPECT_EQ(frame.height, 1);
    EXPECT_EQ(frame.recordedWidth, 16384);
    EXPECT_EQ(frame.recordedHeight, 16384);
    // The hash is taken over the one pixel there is and equals the recorded one. The sizes alone
    // must therefore be enough to make this a difference.
    EXPECT_EQ(frame.replayedHash, FrameHashOf(1, 1, kBlack));
    EXPECT_EQ(r3dtrace::ReplayToFrame(replay, &frame), r3dtrace::StepResult::End);
    EXPECT_EQ(replay.differences, 1u);
    EXPECT_EQ(replay.firstDifference, "frame 0 (call 1) is 1x1, the recording's 16384x16384");
    r3dtrace::EndReplay(replay);
}

TEST_F(ReplayBounds, ReplayAndDiffOfAnOversizedSwapWriteAndCompareTheContextsFrame) {
    const std::string path = Save(OversizedSwap());
    const std::string out = folder + "/frames";
    // The command counts the size as a difference and answers 1, but it does not refuse the trace:
    // the 1x1 picture is written all the same.
    CommandOutput replay = RunCaptured(r3dtrace::RunReplay, {path, "--output", out}, folder);
    EXPECT_EQ(replay.status, 1) << replay.out << replay.err;
    EXPECT_NE(replay.out.find("1 differences from the recording"), std::string::npos) << replay.out;
    EXPECT_NE(replay.out.find("first: frame 0 (call 1) is 1x1, the recording's 16384x16384"),
              std::string::npos)
        << replay.out;
    PngPixels picture;
    ASSERT_TRUE(ReadPngPixels(out + "/frame_0000_swap.png", picture));
    EXPECT_EQ(picture.width, 1);
    EXPECT_EQ(picture.height, 1);

    // The same trace on both sides: the calls and the 1x1 frames agree.
    CommandOutput diff =
        RunCaptured(r3dtrace::RunDiff, {path, path, "--output", folder + "/masks"}, folder);
    // diff sets one replay against the other and not against the recorded marks, so the false
    // size, equal on both sides, does not matter here.
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
    EXPECT_NE(diff.out.find("1 frames compared, 0 differ"), std::string::npos) << diff.out;
}

// One crafted trace with the limits to run it under, given to both replay and diff. A null problem
// means that the trace must run to its end, and framesReplayed then counts all its frame marks.
struct BudgetCase {
    const char *name;
    CraftedTrace trace;
    std::vector<std::string> options;
    int status;            // of replay and of diff
    const char *problem;   // in the message; null when the trace fits
    size_t framesReplayed; // before the replay stopped
};

std::vector<BudgetCase> BudgetCases() {
    const uint64_t black40x30 = FrameHashOf(40, 30, kBlack);
    std::vector<BudgetCase> cases;
    // With no options the built-in limits hold. 16384 x 16384 is 268435456 pixels, eight times the
    // 33554432 allowed, so the very first call stops the replay and no frame is reached.
    cases.push_back({"one 16384x16384 context",
                     CraftedTrace().Create(1, 16384, 16384),
                     {},
                     2,
                     "call 0 asks for a 16384x16384 context, which would make 268435456 pixels "
                     "live at once, more than the 33554432 allowed (--max-pixels N raises the "
                     "limit)",
                     0});
    // A context that was open before the recording began has to be made by the replay as well, so
    // it counts just like one the trace creates.
    cases.push_back({"a 16384x16384 context the trace finds open",
                     CraftedTrace().Seen(1, 16384, 16384),
                     {},
                     2,
                     "call 0 asks for a 16384x16384 context",
                     0});
    // A 4096x4096 context has 16777216 pixels, so two of them fill the limit of 33554432 exactly
    // and are allowed. The third brings the sum to 50331648. Calls are numbered from 0, which
    // makes it call 2.
    cases.push_back({"the third 4096x4096 context open at once",
                     CraftedTrace()
                         .Create(1, 4096, 4096, R3dSingleBuffered)
                         .Create(2, 4096, 4096, R3dSingleBuffered)
                         .Create(3, 4096, 4096, R3dSingleBuffered),
                     {},
                     2,
                     "call 2 asks for a 4096x4096 context, which would make 50331648 pixels",
                     0});
    // 40 x 30 is 1200, one more than 1199. The next case uses 1200 and must pass, so together they
    // fix the limit as the highest value still allowed.
    cases.push_back({"a context one pixel over a raised limit",
                     CraftedTrace().Create(1, 40, 30).Swap(1, 40, 30, black40x30),
                     {"--max-pixels", "1199"},
                     2,
                     "more than the 1199 allowed (--max-pixels N raises the limit)",
                     0});
    cases.push_back({"a context exactly at the limit",
                     CraftedTrace().Create(1, 40, 30).Swap(1, 40, 30, black40x30),
                     {"--max-pixels", "1200"},
                     0,
                     nullptr,
                     1});
    // Each context fits by itself, but 1200 + 1200 = 2400 is over 2000. The first context's swap
    // comes before the second creation, so one frame has already been replayed when it stops.
    cases.push_back({"two contexts over the limit together",
                     CraftedTrace()
                         .Create(1, 40, 30)
                         .Swap(1, 40, 30, black40x30)
                         .Create(2, 40, 30)
                         .Swap(2, 40, 30, black40x30),
                     {"--max-pixels", "2000"},
                     2,
                     "call 2 asks for a 40x30 context, which would make 2400 pixels",
                     1});
    // The same sizes and limit as above, with a deletion in between: the live sum goes 1200, 0,
    // 1200 and never passes 2000.
    cases.push_back({"a deleted context gives its pixels back",
                     CraftedTrace()
                         .Create(1, 40, 30)
                         .Swap(1, 40, 30, black40x30)
                         .Delete(1)
                         .Create(2, 40, 30)
                         .Swap(2, 40, 30, black40x30),
                     {"--max-pixels", "2000"},
                     0,
                     nullptr,
                     2});
    // The second creation reuses handle 1, so the old context's 1200 pixels must be given back
    // before the new ones are counted. Otherwise the sum would be 2400 against a limit of 1200.
    cases.push_back({"a handle made again replaces its context",
                     CraftedTrace().Create(1, 40, 30).Create(1, 40, 30).Swap(1, 40, 30, black40x30),
                     {"--max-pixels", "1200"},
                     0,
                     nullptr,
                     1});
    // 20000 x 20000 is far above the limit, yet the replay goes on: a size the renderer will not
    // make is not held against the limit. The second context then fills the 1200 exactly, which
    // shows that nothing was left counted.
    cases.push_back({"a context the renderer refuses counts nothing",
                     CraftedTrace().Create(1, 20000, 20000).Create(2, 40, 30),
                     {"--max-pixels", "1200"},
                     1, // the refused context is a difference, not a stop
                     nullptr,
                     0});
    // A texture of 8192 x 8192 has 67108864 texels, so two fill the limit of 134217728 exactly and
    // the third goes over. Texels are counted apart from pixels, and the small context only gives
    // the textures an owner.
    cases.push_back({"the third 8192x8192 texture",
                     CraftedTrace()
                         .Create(1, 8, 8)
                         .NewTexture(1, 1, 8192, 8192)
                         .NewTexture(1, 2, 8192, 8192)
                         .NewTexture(1, 3, 8192, 8192),
                     {},
                     2,
                     "call 3 asks for a 8192x8192 texture, which would make 201326592 texels "
                     "live at once, more than the 134217728 allowed (--max-texels N raises the "
                     "limit)",
                     0});
    // 64 x 64 is 4096, the whole limit, so the second texture fits only if freeing the first has
    // returned its texels.
    cases.push_back({"a freed texture gives its texels back",
                     CraftedTrace()
                         .Create(1, 8, 8)
                         .NewTexture(1, 1, 64, 64)
                         .FreeTexture(1, 1)
                         .NewTexture(1, 2, 64, 64),
                     {"--max-texels", "4096"},
                     0,
                     nullptr,
                     0});
    cases.push_back(
        {"two textures over a raised limit",
         CraftedTrace().Create(1, 8, 8).NewTexture(1, 1, 64, 64).NewTexture(1, 2, 64, 64),
         {"--max-texels", "4096"},
         2,
         "call 2 asks for a 64x64 texture, which would make 8192 texels",
         0});
    return cases;
}

TEST_F(ReplayBounds, ContextsAndTexturesBeyondTheLimitsStopReplayAndDiff) {
    for (const BudgetCase &c : BudgetCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = Save(c.trace);
        std::vector<std::string> replay = {path, "--output", folder + "/frames"};
        replay.insert(replay.end(), c.options.begin(), c.options.end());
        CommandOutput replayed = RunCaptured(r3dtrace::RunReplay, replay, folder);
        EXPECT_EQ(replayed.status, c.status) << replayed.out << replayed.err;
        std::vector<std::string> diff = {path, path, "--output", folder + "/masks"};
        diff.insert(diff.end(), c.options.begin(), c.options.end());
        CommandOutput diffed = RunCaptured(r3dtrace::RunDiff, diff, folder);
        // When the replay merely differs from its recording, status 1, diff answers 0, because
        // both sides are the same trace and differ from it in the same way. A replay stopped by a
        // limit gives 2 from both commands.
        EXPECT_EQ(diffed.status, c.status == 1 ? 0 : c.status) << diffed.out << diffed.err;
        if (c.problem != nullptr) {
            EXPECT_NE(replayed.err.find("r3dtrace replay: " + path + ": replay stopped: call "),
                      std::string::npos)
                << replayed.err;
            EXPECT_NE(replayed.err.find(c.problem), std::string::npos) << replayed.err;
            EXPECT_NE(diffed.err.find("r3dtrace diff: " + path + ": replay stopped: call "),
                      std::string::npos)
                << diffed.err;
            EXPECT_NE(diffed.err.find(c.problem), std::string::npos) << diffed.err;
        } else {
            EXPECT_EQ(replayed.err.find("replay stopped"), std::string::npos) << replayed.err;
        }
        // The number of frames is printed on standard output even when the replay was stopped, so
        // a user can see how far it got.
        EXPECT_NE(replayed.out.find(", " + std::to_string(c.framesReplayed) + " frames into"),
                  std::string::npos)
            << replayed.out;
        // The cases share these folders, so they are emptied after each one; a later case then
        // starts without the pictures of an earlier one.
        std::filesystem::remove_all(folder + "/frames");
        std::filesystem::remove_all(folder + "/masks");
    }
}

TEST_F(ReplayBounds, AStoppedReplayHasMadeNothingOfWhatWentOverTheLimit) {
    r3dtrace::Replay replay;
    const CraftedTrace trace = CraftedTrace().Create(1, 40, 30).Create(2, 16384, 16384);
    ASSERT_TRUE(r3dtrace::StartReplay(replay, trace.bytes, 0));
    r3dtrace::ReplayFrame frame{};
    // A stop at a limit comes back as End, the same as a finished trace, and failed stays false. A
    // caller must look at budget.exceeded to tell the two apart.
    EXPECT_EQ(r3dtrace::ReplayToFrame(replay, &frame), r3dtrace::StepResult::End);
    EXPECT_TRUE(replay.budget.exceeded);
    EXPECT_FALSE(replay.failed);
    // The first context is kept, and nothing is entered for handle 2. The count stays at 40 x 30 =
    // 1200, so the refused size was not added before the check.
    EXPECT_EQ(replay.contexts.size(), 1u);
    EXPECT_EQ(replay.contexts.count(2), 0u);
    EXPECT_EQ(replay.budget.pixels, 1200u);
    r3dtrace::EndReplay(replay);
    // Ending the replay must return what its contexts still held, which brings the count back to
    // 0.
    EXPECT_EQ(replay.budget.pixels, 0u);
}

// A crafted trace can make a handle again while it is live: the replay's
// context or texture it named is deleted, not left behind outside the
// limits' count.
TEST_F(ReplayBounds, AHandleMadeAgainDeletesWhatItNamed) {
    const uint64_t black = FrameHashOf(4, 4, kBlack);
    const CraftedTrace trace = CraftedTrace()
                                   .Create(1, 4, 4)
                                   .NewTexture(1, 7, 8, 8)
                                   .Swap(1, 4, 4, black)
                                   .Create(1, 4, 4)
                                   .NewTexture(1, 7, 8, 8)
                                   .Swap(1, 4, 4, black);
    r3dtrace::Replay replay;
    ASSERT_TRUE(r3dtrace::StartReplay(replay, trace.bytes, 0));
    r3dtrace::ReplayFrame frame{};
    ASSERT_EQ(r3dtrace::ReplayToFrame(replay, &frame), r3dtrace::StepResult::Frame);
    // The handles are noted at the first frame, while the first context and texture are live,
    // because the next step makes both again and the maps then hold only the new ones.
    const R3dContext firstContext = replay.contexts.at(1).handle;
    const R3dTexture firstTexture = replay.textures.at(7);
    ASSERT_EQ(r3dtrace::ReplayToFrame(replay, &frame), r3dtrace::StepResult::Frame);
    EXPECT_NE(replay.contexts.at(1).handle, firstContext);
    // The old handles are tried directly on the renderer, since the replay's own maps could look
    // right while the old objects lived on. A closed context has no shown frame, and freeing a
    // texture that is gone must give an error.
    EXPECT_EQ(r3d::ShownFrame(firstContext), nullptr) << "the first context is still open";
    EXPECT_NE(R3dFreeTexture(replay.contexts.at(1).handle, firstTexture), 0)
        << "the first texture is still live";
    // 4 x 4 and 8 x 8, one context and one texture. Counting the replaced ones as well would give
    // 32 and 128.
    EXPECT_EQ(replay.budget.pixels, 16u);
    EXPECT_EQ(replay.budget.texels, 64u);
    EXPECT_EQ(replay.differences, 0u) << replay.firstDifference;
    r3dtrace::EndReplay(replay);
}

TEST_F(ReplayBounds, LimitOptionsWantAWholeNumberOfAtLeastOne) {
    const std::string path = Save(CraftedTrace().Create(1, 4, 4));
    // The values cover zero, a word, a negative number, digits with a letter behind them, nothing
    // at all, and a number too large for 64 bits. The last must be refused and not cut down to the
    // largest value that fits.
    const struct {
        const char *option, *value;
    } cases[] = {{"--max-pixels", "0"},  {"--max-pixels", "many"},
                 {"--max-texels", "-5"}, {"--max-texels", "12x"},
                 {"--max-pixels", ""},   {"--max-pixels", "99999999999999999999999"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        CommandOutput replay = RunCaptured(
            r3dtrace::RunReplay, {path, "--output", folder + "/frames", c.option, c.value}, folder);
        EXPECT_EQ(replay.status, 2);
        EXPECT_NE(replay.err.find(std::string("r3dtrace replay: ") + c.option +
                                  " wants a whole number of at least 1, got " + c.value),
                  std::string::npos)
            << replay.err;
        // diff is run without --output, so the message must come from the limit option itself.
        // Only its start is checked here; the full wording is checked for replay above.
        CommandOutput diff =
            RunCaptured(r3dtrace::RunDiff, {path, path, c.option, c.value}, folder);
        EXPECT_EQ(diff.status, 2);
        EXPECT_NE(diff.err.find(std::string("r3dtrace diff: ") + c.option), std::string::npos)
            << diff.err;
    }
}

} // namespace
} // namespace r3d_test
