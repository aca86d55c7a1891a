// Opening the trace a command names: the whole file in memory and its
// header checked, or a line on standard error and exit status 2.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "trace_reader.h"

namespace r3dtrace {

constexpr int kExitSame = 0;
constexpr int kExitDiffer = 1;
constexpr int kExitBad = 2;

bool LoadTrace(const char *path, std::vector<uint8_t> &bytes, r3d::tracefile::TraceReader &reader);
// A replay's output: the folder, made when missing, and its list of frames
// (frames.txt) opened for writing; null after a line on standard error
// naming what could not be made and why.
FILE *OpenFrameList(const char *output);
// The most contexts a trace has open at once (made or found open, not yet
// deleted), as far as it reads: above 1, frames of different contexts can
// share a number (frame_marks.h), so their files carry the context.
size_t TraceContextCount(const std::vector<uint8_t> &bytes);
// The line for a trace whose reading stopped early.
void ReportStop(const char *path, const r3d::tracefile::ReadError &error);

} // namespace r3dtrace
