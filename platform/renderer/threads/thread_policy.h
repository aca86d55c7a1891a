// Every decision about threads in one place: how many a context draws with,
// which work is worth handing to the workers, and how the frame's rows are
// cut for them. None of these changes a pixel: one thread and any number
// give the same frame; they only decide where the time goes.
#pragma once

#include <stdint.h>

namespace r3d {

constexpr int32_t kMaxFrameThreads = 64;

// The number of threads R3D_THREADS asks for, at most kMaxFrameThreads;
// when unset or not a number, the machine's cores up to 16. 1 where the
// build has no threads.
int32_t FrameThreadsFromEnvironment();
// The threads a new context of width x height draws with: R3D_THREADS when
// it gives a number; without one, the machine's cores, except that a frame
// too small to share out draws at once on the calling thread.
int32_t FrameThreadsForFrame(int32_t width, int32_t height);

// Whether a scene of this much work (a rough count of the pixels it
// writes) is drawn over the workers rather than by the calling thread.
bool SharesTheScene(uint64_t work);

// Whether a polygon call is large enough to have its set-up run over the
// workers by itself; smaller ones are recorded with their neighbours.
bool FillsTheWorkers(uint32_t size, uint32_t polygons);

// Runs of a large polygon call's set-up per thread: more runs than threads
// even out runs that clip or cull more than others.
constexpr int32_t kSetUpRunsPerThread = 4;

// How a scene's rows are cut for the workers: tiles, about eight per
// worker, for a scene of many calls unevenly spread over the rows; bands,
// about two per worker, for one large call spread over all of them (each
// band walks every command, so fewer cost less).
enum class RowGrain { Tiles, Bands };

// Runs of 1 << shift whole rows, count of them over the frame's height.
struct RowCut {
    int32_t shift;
    int32_t count;
};

RowCut CutRows(int32_t height, int32_t threads, RowGrain grain);

} // namespace r3d
