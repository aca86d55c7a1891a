// The demo's options: what each bad value is answered with (the allowed
// range, in words) and what good ones set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_options.h"
#include "live_view_pacing.h"

namespace {

// Checks the option parser by table and by one full command line, then the frame pacing that the
// fps value feeds. Each table row is turned into an argv and parsed into new options, and its
// answer is looked for inside the error text.
struct OptionCase {
    std::vector<const char *> arguments;
    const char *answer; // part of the error; null: accepted
};

// Values are given both as a separate argument and after an equals sign. The twenty-digit number
// is too large for 64 bits and must still be answered as out of range.
const OptionCase kCases[] = {
    {{"--frames", "0"}, "--frames: 0 is out of range; allowed: 1 to 10000"},
    {{"--frames=10001"}, "out of range; allowed: 1 to 10000"},
    {{"--frames", "many"}, "\"many\" is not a whole number; allowed: 1 to 10000"},
    {{"--frames", "99999999999999999999"}, "out of range"},
    {{"--frames"}, "--frames: a value is missing"},
    {{"--size", "640"}, "is not WIDTHxHEIGHT; allowed: 64 to 4096 a side"},
    {{"--size", "32x480"}, "--size: width 32 is out of range; allowed: 64 to 4096"},
    {{"--size", "640x5000"}, "--size: height 5000 is out of range; allowed: 64 to 4096"},
    {{"--output="}, "--output: the value is empty"},
    {{"--live=yes"}, "--live: it takes no value"},
    {{"--colour"}, "unknown option --colour"},
    {{"--fps", "0"}, "--fps: 0 is out of range; allowed: 1 to 240"},
    {{"--fps=241"}, "--fps: 241 is out of range; allowed: 1 to 240"},
    {{"--fps", "29.97"}, "--fps: \"29.97\" is not a whole number; allowed: 1 to 240"},
    {{"--live", "--fps", "240"}, nullptr},
    {{"--size", "64x4096", "--frames", "1"}, nullptr},
    {{"--no-output", "--sheet", "all.png"}, nullptr},
};

TEST(DemoOptions, AnswersEveryCase) {
    for (const OptionCase &c : kCases) {
        // The program name takes slot 0, as in main, so the case's own arguments start at index 1.
        std::vector<char *> argv{const_cast<char *>("r3ddemo")};
        for (const char *argument : c.arguments)
            argv.push_back(const_cast<char *>(argument));
        DemoOptions options;
        // Starts empty so that it can be printed even if the parser leaves it untouched.
        char error[256] = "";
        const bool ok = ParseDemoOptions(static_cast<int>(argv.size()), argv.data(), &options,
                                         error, sizeof error);
        const std::string shown = c.arguments.empty() ? "" : c.arguments[0];
        if (c.answer == nullptr) {
            EXPECT_TRUE(ok) << shown << ": " << error;
            // An accepted case has no text to look for, and the search below must not be given a
            // null pointer.
            continue;
        }
        EXPECT_FALSE(ok) << shown;
        EXPECT_NE(std::string(error).find(c.answer), std::string::npos)
            << shown << ": \"" << error << "\", wanted \"" << c.answer << "\"";
    }
}

TEST(DemoOptions, SetsWhatItIsGiven) {
    // Seven entries with no closing null, so the count passed to the parser must match this list.
    const char *argv[] = {"r3ddemo",       "--size", "1920x1080", "--no-output",
                          "--sheet=s.png", "--fps",  "12"};
    DemoOptions options;
    // The default is read before parsing, so the 12 checked below must come from the argument.
    EXPECT_EQ(options.fps, 30);
    char error[256];
    ASSERT_TRUE(ParseDemoOptions(7, const_cast<char **>(argv), &options, error, sizeof error));
    EXPECT_EQ(options.width, 1920);
    EXPECT_EQ(options.height, 1080);
    EXPECT_TRUE(options.noOutput);
    EXPECT_EQ(options.sheet, "s.png");
    EXPECT_EQ(options.fps, 12);
}

// The pace's interval is the one asked for, and 30 frames a second keeps
// the pace the live view always had; a pace fallen behind starts anew from
// now instead of showing the missed frames at once.
TEST(DemoOptions, LivePaceIsOneIntervalAFrame) {
    // Intervals are cut down to whole microseconds, not rounded: 1000000 / 60 is 16666.67 and
    // gives 16666.
    const struct {
        int32_t fps;
        int64_t microseconds;
    } paces[] = {{30, 33333}, {1, 1000000}, {60, 16666}, {240, 4166}};
    for (const auto &pace : paces)
        EXPECT_EQ(FrameInterval(pace.fps).count(), pace.microseconds) << pace.fps;
    EXPECT_EQ(FramePacer{}.interval.count(), 33333);

    FramePacer late;
    late.interval = FrameInterval(240);
    // An hour at 240 frames a second is 864000 missed frames; adding just one interval would leave
    // next far in the past.
    late.next -= std::chrono::hours(1);
    // Taken before the wait on a clock that never runs backwards, so a pace restarted from now
    // cannot land earlier than this.
    const auto before = std::chrono::steady_clock::now();
    late.Wait();
    EXPECT_GE(late.next, before);
}

} // namespace
