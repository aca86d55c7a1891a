// Every command's operands and options, and the line of help for each: the
// one description the parser checks a command line against and the help
// prints (options.h).
#include <string.h>

#include "options.h"
#include "replay_budget.h"

namespace r3dtrace {
namespace {

// Describes each command in constant tables: an array of option rows, and a CommandInfo that
// points at it with the length Count works out. FindCommandInfo hands a description out by name,
// and commands such as dump also use theirs directly. Rows shared by several commands come from
// two macros, which keeps their wording the same in each table. The initializers are positional,
// so the order of their elements carries the meaning.
#define R3DTRACE_LIMIT_OPTIONS                                                                     \
    {"--max-pixels", "N", "most pixels of the contexts open at once"}, {                           \
        "--max-texels", "N", "most texels of the live textures"                                    \
    }

// One use fills two array elements, because the comma between the rows is inside the macro; the
// table using it adds the comma after the second.
#define R3DTRACE_RANGE_OPTIONS                                                                     \
    {"--calls", "A-B", "only calls A to B (A-, -B, N also: from A, up to B, call N)"}, {           \
        "--frames", "A-B", "only frames A to B, numbered as the host numbered them"                \
    }

// The null stands where other rows name their value: --data is a flag, and dump only asks whether
// it was given.
const OptionInfo kDumpOptions[] = {
    {"--data", nullptr, "each data block decoded: vertices, bitmap rows, texels, buffers"},
    R3DTRACE_RANGE_OPTIONS,
};
// One macro line, but two rows, so Count gives 2 here.
const OptionInfo kStatsOptions[] = {R3DTRACE_RANGE_OPTIONS};
// The closing true marks an option the command cannot do without: RunReplay ends with its usage
// line when --output is missing. Rows without it take the member's default. The range "1 to 64" is
// only text here; RunReplay checks it, so the two have to change together.
const OptionInfo kReplayOptions[] = {
    {"--output", "DIR", "the folder for the frames and frames.txt", true},
    {"--threads", "N", "the renderer's drawing threads, 1 to 64"},
    {"--backend", "r3d|mesa", "draw through the renderer (default) or Mesa's llvmpipe"},
    {"--snapshot-at", "N[,M...]", "also write the picture after each of these calls"},
    R3DTRACE_LIMIT_OPTIONS,
};
// --output lacks the closing true because diff can run without a folder.
const OptionInfo kDiffOptions[] = {
    {"--output", "DIR", "the folder for differing frames and their masks (none without it)"},
    R3DTRACE_LIMIT_OPTIONS,
};
// Both state and diff-state point at this table, so a row added here appears in both commands.
const OptionInfo kStateOptions[] = {
    {"--call", "N", "the call after which the state is shown", true},
    R3DTRACE_LIMIT_OPTIONS,
};
// Three rows of its own and two from each macro make 7.
const OptionInfo kReportOptions[] = {
    {"--output", "DIR", "the folder for index.html and its pictures", true},
    {"--max-snapshots", "N", "most pictures of calls the page holds"},
    {"--max-calls", "N", "most calls the page lists, of those chosen"},
    R3DTRACE_RANGE_OPTIONS,
    R3DTRACE_LIMIT_OPTIONS,
};
const OptionInfo kBenchOptions[] = {
    {"--repeat", "N", "runs of each backend, 1 to 100 (default 3)"},
    {"--tolerance", "T", "channel difference still counted as agreeing, 0 to 255"},
    {"--summary", nullptr, "one line of figures instead of the table"},
    R3DTRACE_LIMIT_OPTIONS,
};

#undef R3DTRACE_RANGE_OPTIONS
#undef R3DTRACE_LIMIT_OPTIONS

// Deduces N from the array's type, so a new row is counted without another edit and a plain
// pointer does not compile.
template <size_t N> constexpr size_t Count(const OptionInfo (&)[N]) { return N; }

// Prints the limits from the constants, so the help follows when they change; the casts make the
// arguments fit %llu whatever their integer type.
void LimitDefaults(FILE *out) {
    fprintf(out,
            "the limits' defaults: --max-pixels %llu, --max-texels %llu; a trace beyond them "
            "stops with exit status 2\n",
            static_cast<unsigned long long>(kDefaultPixelLimit),
            static_cast<unsigned long long>(kDefaultTexelLimit));
}

} // namespace

// The two numbers are the fewest and the most operands. RunDump reads operands[0] without a check
// of its own and relies on the minimum of 1. The last member is null because dump takes no limit
// options and so has no defaults to print.
const CommandInfo kDumpCommand = {"dump",
                                  "FILE",
                                  1,
                                  1,
                                  "one line per call: index, frame, context, the call, its result",
                                  kDumpOptions,
                                  Count(kDumpOptions),
                                  nullptr};
const CommandInfo kStatsCommand = {"stats",
                                   "FILE",
                                   1,
                                   1,
                                   "per frame and in total: calls by kind, triangles, frame marks",
                                   kStatsOptions,
                                   Count(kStatsOptions),
                                   nullptr};
const CommandInfo kReplayCommand = {"replay",
                                    "FILE",
                                    1,
                                    1,
                                    "draws the trace again and writes every frame mark's frame",
                                    kReplayOptions,
                                    Count(kReplayOptions),
                                    LimitDefaults};
// Two traces are compared, so both operand bounds are 2, matching the "A B" of the usage.
const CommandInfo kDiffCommand = {"diff",
                                  "A B",
                                  2,
                                  2,
                                  "the first call where two traces part, and their frames compared",
                                  kDiffOptions,
                                  Count(kDiffOptions),
                                  LimitDefaults};
const CommandInfo kStateCommand = {"state",
                                   "FILE",
                                   1,
                                   1,
                                   "every live context's render state after one call",
                                   kStateOptions,
                                   Count(kStateOptions),
                                   LimitDefaults};
const CommandInfo kDiffStateCommand = {"diff-state",
                                       "A B",
                                       2,
                                       2,
                                       "the render state of two traces after one call, compared",
                                       kStateOptions,
                                       Count(kStateOptions),
                                       LimitDefaults};
const CommandInfo kReportCommand = {
    "report",
    "FILE",
    1,
    1,
    "one page of every frame, its calls and their times, a call's state",
    kReportOptions,
    Count(kReportOptions),
    LimitDefaults};
const CommandInfo kBenchCommand = {
    "bench",
    "FILE",
    1,
    1,
    "the trace drawn by the renderer and by Mesa, timed (needs OSMesa)",
    kBenchOptions,
    Count(kBenchOptions),
    LimitDefaults};

// Compares names exactly, case included, and returns null for a name not listed. RunCommandLine
// takes that null as a command without a description and skips the option check, so a new
// description has no effect there until it is added to this list.
const CommandInfo *FindCommandInfo(const char *name) {
    // The list holds addresses of namespace-scope constants, so the returned pointer stays valid
    // after the loop's temporary list is gone.
    for (const CommandInfo *info :
         {&kDumpCommand, &kStatsCommand, &kReplayCommand, &kDiffCommand, &kStateCommand,
          &kDiffStateCommand, &kReportCommand, &kBenchCommand})
        if (strcmp(info->name, name) == 0) return info;
    return nullptr;
}

} // namespace r3dtrace
