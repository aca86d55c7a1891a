// Running one command from the tool's command line: its help asked for
// (COMMAND --help, help COMMAND) printed with exit status 0, its options
// checked against its description (command_options.cpp) with a line naming
// what is wrong and exit status 2, and the command run on what is left.
#pragma once

#include <stdio.h>

namespace r3dtrace {

using CommandRun = int (*)(int argc, char **argv);

// usage: the command's line for a command with no description yet.
int RunCommandLine(const char *name, CommandRun run, const char *usage, int argc, char **argv);
// The help of one command; false for a name that is no command (nothing
// printed).
bool PrintHelpOf(const char *name, const char *usage, FILE *out);
// "r3dtrace dump FILE [--data] ...", or "r3dtrace " + usage without a
// description.
void PrintUsageLine(const char *name, const char *usage, FILE *out);
// The version the build was given (the project's).
const char *ToolVersion();

} // namespace r3dtrace
