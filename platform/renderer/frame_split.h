// The frame split over threads, an option of a context (off by default).
// A triangle primitive call is drawn in rounds: the workers (the calling
// thread is worker 0) each set up a consecutive run of the call's polygons
// into a queue of their own; then each worker draws, from all the queues in
// order, the rows of its own horizontal bands of the frame. The per-pixel
// arithmetic is that of one thread and each pixel sees the triangles in the
// order of the call, so the pixels are the same. The call returns only when
// its pixels are in the buffers, so every other call sees the buffers
// exactly as on one thread.
#pragma once

#include <stdint.h>

#include "fragment_job.h"
#include "triangle_raster.h"

namespace r3d {

struct Context;
struct FrameSplit;

constexpr int32_t kMaxFrameThreads = 64;

// The number of threads R3D_THREADS asks for: 1 when unset, not a number or
// where the build has no threads; at most kMaxFrameThreads.
int32_t FrameThreadsFromEnvironment();

// Starts the split over threads workers (1 stops it). The queues and the
// workers are made here, once; false when they cannot be (the context then
// draws on one thread).
bool SetFrameThreads(Context &context, int32_t threads);
void StopFrameSplit(Context &context);

int32_t SplitThreads(const FrameSplit &split);
// Triangles each worker's queue holds.
uint32_t SplitQueueCapacity(const FrameSplit &split);

// Runs task(argument, worker) on every worker and returns when all are done.
void RunOnEveryWorker(FrameSplit &split, void (*task)(void *argument, int32_t worker),
                      void *argument);
// Records a set-up triangle in the worker's queue, which the caller keeps
// within SplitQueueCapacity.
void QueueTriangle(FrameSplit &split, int32_t worker, const TriangleSetup &setup,
                   SpanFunction span, const FragmentJob &job);
// Draws every queue, band by band over the workers, and empties them.
void DrawQueues(FrameSplit &split);

} // namespace r3d
