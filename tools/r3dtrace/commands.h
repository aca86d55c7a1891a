// The tool's commands; each takes the arguments after its name and returns
// the exit status (trace_input.h).
#pragma once

#include "replay_budget.h"

namespace r3dtrace {

int RunDump(int argc, char **argv);
int RunStats(int argc, char **argv);
int RunReplay(int argc, char **argv);
int RunDiff(int argc, char **argv);
int RunBench(int argc, char **argv);
int RunState(int argc, char **argv);
int RunDiffState(int argc, char **argv);
int RunReport(int argc, char **argv);
// replay --backend mesa: the frames drawn through Mesa's llvmpipe.
int RunMesaReplay(const char *path, const char *output, const ReplayLimits &limits);

} // namespace r3dtrace
