// r3dtrace: shows, counts, replays and compares the rendering library's call
// traces (docs/trace.md).
#include <stdio.h>
#include <string.h>

#include "commands.h"
#include "trace_input.h"

namespace {

struct Command {
    const char *name;
    int (*run)(int argc, char **argv);
    const char *usage;
};

const Command kCommands[] = {
    {"dump", r3dtrace::RunDump, "dump FILE [--frames A-B]"},
    {"stats", r3dtrace::RunStats, "stats FILE"},
    {"replay", r3dtrace::RunReplay,
     "replay FILE --output DIR [--threads N] [--backend r3d|mesa] [--snapshot-at N[,M...]] "
     "[LIMITS]"},
    {"diff", r3dtrace::RunDiff, "diff A B [--output DIR] [LIMITS]"},
    {"state", r3dtrace::RunState, "state FILE --call N [LIMITS]"},
    {"diff-state", r3dtrace::RunDiffState, "diff-state A B --call N [LIMITS]"},
    {"bench", r3dtrace::RunBench,
     "bench FILE [--repeat N] [--tolerance T] [--summary] [LIMITS]   (needs OSMesa)"},
};

void PrintUsage(FILE *out) {
    fprintf(out, "usage:\n");
    for (const Command &command : kCommands)
        fprintf(out, "  r3dtrace %s\n", command.usage);
    fprintf(out,
            "LIMITS: --max-pixels N (of the contexts a replay has open at once, default "
            "%llu), --max-texels N (of its live textures, default %llu)\n",
            static_cast<unsigned long long>(r3dtrace::kDefaultPixelLimit),
            static_cast<unsigned long long>(r3dtrace::kDefaultTexelLimit));
    fprintf(out, "exit status: 0 success, 1 a difference found, 2 bad usage, an unreadable "
                 "trace or one beyond the limits\n");
}

int Usage() {
    PrintUsage(stderr);
    return r3dtrace::kExitBad;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) return Usage();
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0 ||
        strcmp(argv[1], "help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    for (const Command &command : kCommands)
        if (strcmp(argv[1], command.name) == 0) return command.run(argc - 2, argv + 2);
    fprintf(stderr, "r3dtrace: unknown command %s\n", argv[1]);
    return Usage();
}
