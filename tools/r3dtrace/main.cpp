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
    {"replay", r3dtrace::RunReplay, "replay FILE --output DIR [--threads N] [--backend r3d|mesa]"},
    {"diff", r3dtrace::RunDiff, "diff A B [--output DIR]"},
    {"bench", r3dtrace::RunBench, "bench FILE [--repeat N] [--tolerance T]   (needs OSMesa)"},
};

int Usage() {
    fprintf(stderr, "usage:\n");
    for (const Command &command : kCommands)
        fprintf(stderr, "  r3dtrace %s\n", command.usage);
    fprintf(stderr, "exit status: 0 success, 1 a difference found, 2 bad usage or an unreadable "
                    "trace\n");
    return r3dtrace::kExitBad;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) return Usage();
    for (const Command &command : kCommands)
        if (strcmp(argv[1], command.name) == 0) return command.run(argc - 2, argv + 2);
    fprintf(stderr, "r3dtrace: unknown command %s\n", argv[1]);
    return Usage();
}
