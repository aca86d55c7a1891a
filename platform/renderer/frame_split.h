// The frame split over threads, an option of a context (off by default):
// the triangles of a primitive call are set up on the calling thread and
// recorded; then workers each scan-convert the recorded triangles in order
// within their own horizontal bands of the frame, with the same per-pixel
// arithmetic as one thread, so the pixels are the same. The call returns
// only when all of its pixels are in the buffers (DrawPrimitive flushes at
// its end), so every other call sees the buffers exactly as on one thread.
#pragma once

#include <stdint.h>

#include "fragment_job.h"
#include "triangle_raster.h"

namespace r3d {

struct Context;
struct FrameSplit;

// The number of threads R3D_THREADS asks for (1 when unset, not a number or
// where the build has no threads), at most kMaxFrameThreads.
constexpr int32_t kMaxFrameThreads = 64;
int32_t FrameThreadsFromEnvironment();

// Starts the split over threads workers (1 stops it). The command buffer and
// the workers are made here, once; false when they cannot be (the context
// keeps drawing on one thread).
bool SetFrameThreads(Context &context, int32_t threads);
void StopFrameSplit(Context &context);

// Records a set-up triangle; flushes first when the buffer is full.
void QueueTriangle(Context &context, const TriangleSetup &setup, SpanFunction span,
                   const FragmentJob &job);
// Draws everything recorded and returns when it is in the buffers.
void FlushFrame(Context &context);

} // namespace r3d
