// The commands' one option parser: ranges in each form and their refusals,
// options with values given apart or after '=', flags, "--", required
// options, operand counts, and help asked for anywhere before "--".
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "options.h"

namespace r3d_test {
namespace {

using r3dtrace::ParseResult;
using r3dtrace::Range;

// The limit of 100 is itself a legal value: "100" passes and "101" does not. An open end is filled
// from the limits, so "4-" becomes 4 to 100 and "-6" becomes 0 to 6. The twenty nines exceed 64
// bits and must be refused, not wrapped round to some smaller number.
TEST(Options, RangesInEachFormAndEveryMalformedOneRefused) {
    const struct {
        const char *text;
        bool ok;
        uint64_t first, last;
    } cases[] = {
        {"2-5", true, 2, 5},    {"3", true, 3, 3},     {"4-", true, 4, 100},
        {"-6", true, 0, 6},     {"0-0", true, 0, 0},   {"100", true, 100, 100},
        {"5-2", false, 0, 0},   {"101", false, 0, 0},  {"1-101", false, 0, 0},
        {"-", false, 0, 0},     {"", false, 0, 0},     {"a", false, 0, 0},
        {"1-2-3", false, 0, 0}, {" 1", false, 0, 0},   {"1 ", false, 0, 0},
        {"+1", false, 0, 0},    {"1--2", false, 0, 0}, {"99999999999999999999", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // No accepted case starts at 7, so a 7 left in place after a refusal shows that ParseRange
        // did not write to it.
        Range range{7, 7};
        EXPECT_EQ(r3dtrace::ParseRange(c.text, 100, &range), c.ok);
        if (!c.ok) {
            EXPECT_EQ(range.first, 7u); // left as it was
            continue;
        }
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
        EXPECT_TRUE(range.Holds(c.first));
        EXPECT_TRUE(range.Holds(c.last));
        // Both ends belong to the range, so the first value outside it is last + 1. No case ends
        // above 100, so the sum cannot wrap.
        EXPECT_FALSE(range.Holds(c.last + 1));
        // The values are unsigned: 0 - 1 would wrap to the greatest 64-bit number, which says
        // nothing about the lower end.
        if (c.first > 0) {
            EXPECT_FALSE(range.Holds(c.first - 1));
        }
    }
}

// A null second member makes an option a flag, otherwise it names the value in the usage line. The
// last member marks a required option and is false where it is left out.
const r3dtrace::OptionInfo kOptions[] = {
    {"--flag", nullptr, "a flag"},
    {"--value", "N", "a value"},
    {"--needed", "DIR", "a value that must be given", true},
};
// Takes one or two operands. The 3 is the length of kOptions and has to change along with that
// table.
const r3dtrace::CommandInfo kTry = {"try", "A [B]", 1, 2, "a command", kOptions, 3, nullptr};

// The parse of arguments, which stay alive as long as it: the parse points
// into them.
struct Parsed {
    // The pointers are taken only once the strings are in their final place in the member, not
    // from the parameter. The argument list has no program name in front: its first entry is
    // already an operand or an option. A copied or moved Parsed could keep pointers into the old
    // strings, so the tests build it in place.
    explicit Parsed(std::vector<std::string> given) : arguments(std::move(given)) {
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        result = r3dtrace::ParseOptions(kTry, static_cast<int>(argv.size()), argv.data(), &options);
    }
    std::vector<std::string> arguments;
    ParseResult result;
    r3dtrace::ParsedOptions options;
};

// Help wins over mistakes on either side of it: "--bogus --help" is Help, not Bad. A value may
// begin with a dash, as "--value=-4" gives "-4", and after "--" even "-h" is an operand.
TEST(Options, OptionsAndOperandsAsACommandLineGivesThem) {
    const struct {
        const char *name;
        std::vector<std::string> arguments;
        ParseResult result;
        std::vector<std::string> operands;
        // Null where the option was not given. A given flag has the empty string as its value,
        // which keeps it apart from an absent one.
        const char *flag, *value;
    } cases[] = {
        {"apart", {"a", "--value", "3", "--needed", "d"}, ParseResult::Ok, {"a"}, nullptr, "3"},
        {"after =", {"--value=-4", "a", "--needed=d", "--flag"}, ParseResult::Ok, {"a"}, "", "-4"},
        {"the last given counts",
         {"a", "--value=1", "--value", "2", "--needed", "d"},
         ParseResult::Ok,
         {"a"},
         nullptr,
         "2"},
        {"-- ends the options",
         {"--needed", "d", "--", "--flag", "-h"},
         ParseResult::Ok,
         {"--flag", "-h"},
         nullptr,
         nullptr},
        {"a lone - is an operand",
         {"-", "--needed", "d"},
         ParseResult::Ok,
         {"-"},
         nullptr,
         nullptr},
        {"help anywhere", {"a", "--bogus", "--help"}, ParseResult::Help, {}, nullptr, nullptr},
        {"help first", {"-h", "--bogus"}, ParseResult::Help, {}, nullptr, nullptr},
        {"help without the rest", {"--help"}, ParseResult::Help, {}, nullptr, nullptr},
        {"unknown option",
         {"a", "--needed", "d", "--valeu", "3"},
         ParseResult::Bad,
         {},
         nullptr,
         nullptr},
        {"unknown short option",
         {"a", "--needed", "d", "-v"},
         ParseResult::Bad,
         {},
         nullptr,
         nullptr},
        {"a value without its option's value",
         {"a", "--needed"},
         ParseResult::Bad,
         {},
         nullptr,
         nullptr},
        {"a flag given a value",
         {"a", "--needed", "d", "--flag=1"},
         ParseResult::Bad,
         {},
         nullptr,
         nullptr},
        {"a required option missing", {"a"}, ParseResult::Bad, {}, nullptr, nullptr},
        {"too few operands", {"--needed", "d"}, ParseResult::Bad, {}, nullptr, nullptr},
        {"too many operands",
         {"a", "b", "c", "--needed", "d"},
         ParseResult::Bad,
         {},
         nullptr,
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed(c.arguments);
        EXPECT_EQ(parsed.result, c.result);
        // Rows that end in Help or Bad leave their other columns empty, and only the result is
        // checked for them.
        if (c.result != ParseResult::Ok) continue;
        ASSERT_EQ(parsed.options.operands.size(), c.operands.size());
        for (size_t i = 0; i < c.operands.size(); ++i)
            EXPECT_EQ(parsed.options.operands[i], c.operands[i]);
        const char *flag = r3dtrace::OptionValue(kTry, parsed.options, "--flag");
        const char *value = r3dtrace::OptionValue(kTry, parsed.options, "--value");
        EXPECT_EQ(flag == nullptr, c.flag == nullptr);
        // Null becomes "(none)" first, because a std::string cannot be built from a null pointer.
        // An option given an empty value would still differ from one not given.
        EXPECT_EQ(value == nullptr ? std::string("(none)") : std::string(value),
                  c.value == nullptr ? std::string("(none)") : std::string(c.value));
    }
}

// The commands that still read their own arguments see "--name value".
TEST(Options, ValuesAfterEqualsAreSplitForTheCommandsReadingTheirOwn) {
    // Only "--value=3" is split: kTry has no option "--other", and whatever follows "--" is an
    // operand even if it looks like an option.
    std::vector<std::string> arguments = {"a", "--value=3", "--other=4", "--", "--value=5"};
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    EXPECT_EQ(r3dtrace::SplitOptionValues(kTry, static_cast<int>(argv.size()), argv.data()),
              (std::vector<std::string>{"a", "--value", "3", "--other=4", "--", "--value=5"}));
}

// Brackets mark what may be left out, so "--needed DIR" stands without them.
TEST(Options, EveryCommandsUsageNamesItsOptionsAndTheRequiredOnesPlain) {
    EXPECT_EQ(r3dtrace::CommandUsage(kTry), "r3dtrace try A [B] [--flag] [--value N] --needed DIR");
    for (const char *name :
         {"dump", "stats", "replay", "diff", "state", "diff-state", "report", "bench"}) {
        SCOPED_TRACE(name);
        const r3dtrace::CommandInfo *info = r3dtrace::FindCommandInfo(name);
        // Fatal, as the next check dereferences the pointer.
        ASSERT_NE(info, nullptr);
        // rfind from position 0 can match only at the start, which makes this a prefix test. The
        // space after the name keeps "diff" from passing on the usage of "diff-state".
        EXPECT_EQ(r3dtrace::CommandUsage(*info).rfind(std::string("r3dtrace ") + name + " ", 0),
                  0u);
    }
    EXPECT_EQ(r3dtrace::FindCommandInfo("bogus"), nullptr);
}

} // namespace
} // namespace r3d_test
