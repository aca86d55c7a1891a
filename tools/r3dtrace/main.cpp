// r3dtrace: shows, counts, replays and compares the rendering library's call
// traces (docs/trace.md).
#include <stdio.h>
#include <string.h>

#include "command_line.h"
#include "commands.h"
#include "trace_input.h"

namespace {

// Picks the subcommand named by the first argument and hands it the rest of the line. One table
// holds each command's name, function and usage, and the usage text, the help and the dispatch in
// main all read it. The version and help requests are answered before the table is searched for a
// command to run.
struct Command {
    const char *name;
    int (*run)(int argc, char **argv);
    const char *usage;
};

// The order here is the order of the usage text. A new entry is enough to make a command runnable,
// listed and known to help.
const Command kCommands[] = {
    {"dump", r3dtrace::RunDump, "dump FILE [--data] [--calls A-B] [--frames A-B]"},
    {"stats", r3dtrace::RunStats, "stats FILE [--calls A-B] [--frames A-B]"},
    {"replay", r3dtrace::RunReplay,
     "replay FILE --output DIR [--threads N] [--backend r3d|mesa] [--snapshot-at N[,M...]] "
     "[LIMITS]"},
    {"diff", r3dtrace::RunDiff, "diff A B [--output DIR] [LIMITS]"},
    {"state", r3dtrace::RunState, "state FILE --call N [LIMITS]"},
    {"diff-state", r3dtrace::RunDiffState, "diff-state A B --call N [LIMITS]"},
    {"report", r3dtrace::RunReport,
     "report FILE --output DIR [--calls A-B] [--frames A-B] [--max-snapshots N] [--max-calls N] "
     "[LIMITS]"},
    {"bench", r3dtrace::RunBench,
     "bench FILE [--repeat N] [--tolerance T] [--summary] [LIMITS]   (needs OSMesa)"},
};

void PrintUsage(FILE *out) {
    fprintf(out, "usage:\n");
    for (const Command &command : kCommands) {
        fprintf(out, "  ");
        r3dtrace::PrintUsageLine(command.name, command.usage, out);
    }
    fprintf(out, "  r3dtrace help [COMMAND]   (or COMMAND --help: its options)\n"
                 "  r3dtrace --version\n");
    fprintf(out,
            "LIMITS: --max-pixels N (of the contexts a replay has open at once, default "
            "%llu), --max-texels N (of its live textures, default %llu)\n",
            static_cast<unsigned long long>(r3dtrace::kDefaultPixelLimit),
            static_cast<unsigned long long>(r3dtrace::kDefaultTexelLimit));
    fprintf(out, "exit status: 0 success, 1 a difference found, 2 bad usage, an unreadable "
                 "trace or one beyond the limits\n");
}

// For wrong command lines: the text goes to stderr, so it does not mix with output on stdout, and
// the status is kExitBad.
int Usage() {
    PrintUsage(stderr);
    return r3dtrace::kExitBad;
}

} // namespace

int main(int argc, char **argv) {
    // Without this test argv[1] would be a null pointer in the comparisons below.
    if (argc < 2) return Usage();
    if (strcmp(argv[1], "--version") == 0) {
        printf("r3dtrace %s\n", r3dtrace::ToolVersion());
        return 0;
    }
    // Help that was asked for goes to stdout and succeeds. The word help counts here only when it
    // stands alone; with more arguments it is handled next.
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0 ||
        (strcmp(argv[1], "help") == 0 && argc == 2)) {
        PrintUsage(stdout);
        return 0;
    }
    if (strcmp(argv[1], "help") == 0) {
        if (argc == 3)
            for (const Command &command : kCommands)
                if (strcmp(argv[2], command.name) == 0) {
                    r3dtrace::PrintHelpOf(command.name, command.usage, stdout);
                    return 0;
                }
        // Reached when no name matched or the number of arguments was wrong. For "help dump stats"
        // argc is 4, so the message says it got 2.
        if (argc == 3)
            fprintf(stderr, "r3dtrace help: unknown command %s\n", argv[2]);
        else
            fprintf(stderr, "r3dtrace help: wants one command, got %d\n", argc - 2);
        return Usage();
    }
    // The command receives only what follows its name: for "dump FILE --data" that is two
    // arguments, starting at FILE.
    for (const Command &command : kCommands)
        if (strcmp(argv[1], command.name) == 0)
            return r3dtrace::RunCommandLine(command.name, command.run, command.usage, argc - 2,
                                            argv + 2);
    fprintf(stderr, "r3dtrace: unknown command %s\n", argv[1]);
    return Usage();
}
