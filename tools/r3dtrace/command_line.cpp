// The step from the tool's command line to a command (command_line.h).
#include "command_line.h"

#include <string.h>

#include <string>
#include <vector>

#include "options.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

// Runs a command by one of two routes, chosen by whether its name has a description. With one,
// ParseOptions settles help and bad options first and the command gets a rewritten argument array;
// without one, only a request for help is looked for and argv is passed on as it came.
// PrintUsageLine and PrintHelpOf make the same choice, falling back to the caller's usage text.
bool AsksForHelp(int argc, char **argv) {
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) return false;
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

} // namespace

void PrintUsageLine(const char *name, const char *usage, FILE *out) {
    if (const CommandInfo *info = FindCommandInfo(name))
        fprintf(out, "%s\n", CommandUsage(*info).c_str());
    else
        fprintf(out, "r3dtrace %s\n", usage);
}

bool PrintHelpOf(const char *name, const char *usage, FILE *out) {
    if (const CommandInfo *info = FindCommandInfo(name)) {
        PrintCommandHelp(*info, out);
        return true;
    }
    if (usage == nullptr) return false;
    fprintf(out, "usage: r3dtrace %s\n", usage);
    return true;
}

int RunCommandLine(const char *name, CommandRun run, const char *usage, int argc, char **argv) {
    const CommandInfo *info = FindCommandInfo(name);
    if (info == nullptr) {
        if (!AsksForHelp(argc, argv)) return run(argc, argv);
        PrintHelpOf(name, usage, stdout);
        return kExitSame;
    }
    ParsedOptions parsed;
    switch (ParseOptions(*info, argc, argv, &parsed)) {
    case ParseResult::Help: PrintCommandHelp(*info, stdout); return kExitSame;
    case ParseResult::Bad: return kExitBad;
    case ParseResult::Ok: break;
    }
    // The commands reading their own arguments take "--name value" only.
    std::vector<std::string> split = SplitOptionValues(*info, argc, argv);
    // These pointers aim into the strings of split, so split must stay alive and unresized until
    // run returns. The closing null is left out of the count passed as argc.
    std::vector<char *> arguments;
    for (std::string &argument : split)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    return run(static_cast<int>(split.size()), arguments.data());
}

const char *ToolVersion() { return R3DTRACE_VERSION; }

} // namespace r3dtrace
