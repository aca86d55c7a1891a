// The command line of r3dtrace's commands: each command's operands and
// options described once (command_options.cpp), read by one parser, which
// also makes the command's help. "--name value" and "--name=value" are the
// same; "--" ends the options; -h and --help ask for the help. An unknown
// option, an option without its value, a missing or surplus operand is
// named in one line on standard error (exit status 2). An option a command
// reads must be in its description, or the tool refuses it as unknown.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace r3dtrace {

struct OptionInfo {
    const char *name;  // "--frames"
    const char *value; // what it takes ("A-B"), null for a flag
    const char *help;  // one line
    bool required = false;
};

struct CommandInfo {
    const char *name;     // "dump"
    const char *operands; // "FILE"
    int minOperands, maxOperands;
    const char *summary; // what the command does, one line
    const OptionInfo *options;
    size_t optionCount;
    void (*moreHelp)(FILE *out); // printed after the options; may be null
};

constexpr size_t kMaxOptions = 16;

struct ParsedOptions {
    std::vector<const char *> operands;
    const char *values[kMaxOptions] = {}; // by place among the options; "" for a given flag
};

enum class ParseResult { Ok, Help, Bad };

// Bad after the line on standard error; Help without printing it.
ParseResult ParseOptions(const CommandInfo &info, int argc, char **argv, ParsedOptions *parsed);
// The value of one of the command's options; null when it was not given.
const char *OptionValue(const CommandInfo &info, const ParsedOptions &parsed, const char *name);
// For the commands still reading their own argv: "--name=value" split in
// two, so that they see the form they read.
std::vector<std::string> SplitOptionValues(const CommandInfo &info, int argc, char **argv);
void PrintCommandHelp(const CommandInfo &info, FILE *out);
// "r3dtrace dump FILE [--data] [--calls A-B] [--frames A-B]"
std::string CommandUsage(const CommandInfo &info);

// The commands' descriptions (command_options.cpp); null for a name that
// is none.
const CommandInfo *FindCommandInfo(const char *name);
extern const CommandInfo kDumpCommand, kStatsCommand, kReplayCommand, kDiffCommand, kStateCommand,
    kDiffStateCommand, kReportCommand, kBenchCommand;

// An inclusive range of call indices or frame numbers: "A-B", "A-" (to the
// end), "-B" (from the start), "N" (that one).
struct Range {
    uint64_t first = 0, last = UINT64_MAX;
    bool Holds(uint64_t value) const { return value >= first && value <= last; }
};
// False for text that is none of the forms, a start after the end, or a
// number beyond limit.
bool ParseRange(const char *text, uint64_t limit, Range *range);
// The option's range, or the whole when it was not given; false after a line
// naming the option and its value ("r3dtrace dump: --frames wants A-B, A-,
// -B or N, got 5-2").
bool RangeOption(const CommandInfo &info, const ParsedOptions &parsed, const char *name,
                 uint64_t limit, Range *range);

} // namespace r3dtrace
