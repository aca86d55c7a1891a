// A context's worker threads (the calling thread is worker 0) and what they
// draw: the deferred queue's tiles at a flush (deferred_queue.h), and one
// large triangle call split over them. Such a call is drawn in rounds
// (usually one): the workers set up consecutive runs of the call's
// polygons, each run into a queue of its own; then they draw horizontal
// bands of the frame, each band's rows from all the queues in order. The
// per-pixel arithmetic is that of one thread and each pixel sees the
// triangles in the order of the call, so the pixels are the same; the call
// returns with its pixels in the buffers.
#pragma once

#include <stdint.h>

#include "platform/renderer/pixels/fragment_job.h"
#include "platform/renderer/setup/triangle_walk.h"

namespace r3d {

struct Context;
struct FrameSplit;

constexpr int32_t kMaxFrameThreads = 64;
constexpr int32_t kQueuesPerThread = 4;
constexpr int32_t kMaxSplitQueues = kMaxFrameThreads * kQueuesPerThread;

// The number of threads R3D_THREADS asks for, at most kMaxFrameThreads;
// when unset or not a number, the machine's cores up to 16. 1 where the
// build has no threads.
int32_t FrameThreadsFromEnvironment();
// The threads a new context of width x height draws with: R3D_THREADS when
// it gives a number; without one, the machine's cores, except that a frame
// too small to share out draws at once on the calling thread.
int32_t FrameThreadsForFrame(int32_t width, int32_t height);

// Starts the split over threads workers (1 stops it). The queues and the
// workers are made here, once; false when they cannot be (the context then
// draws on one thread).
bool SetFrameThreads(Context &context, int32_t threads);
void StopFrameSplit(Context &context);
// Starts the workers of a context that draws over threads, if not yet
// running; false on one thread, or when they cannot start (the context
// then goes on with one thread).
bool StartContextThreads(Context &context);

// How many queues there are, the triangles each holds, and how many a queue
// holds now.
int32_t SplitQueueCount(const FrameSplit &split);
uint32_t SplitQueueCapacity(const FrameSplit &split);
uint32_t SplitQueueFill(const FrameSplit &split, int32_t queue);

// Runs item(argument, index) for every index in [0, count), spread over
// the caller and whichever workers wake in time, and returns when all are
// done. Items of one task must not depend on one another.
void RunItems(FrameSplit &split, int32_t count, void (*item)(void *argument, int32_t index),
              void *argument);
// Records a set-up triangle in a queue, which the caller keeps within
// SplitQueueCapacity.
void QueueTriangle(FrameSplit &split, int32_t queue, const TriangleSetup &setup, RowsFunction rows,
                   const FragmentJob &job);
// Runs draw(argument, top, bottom) for the rows [top, bottom) of every band,
// the bands taken by the workers one at a time; returns when all are done.
void RunOverBands(FrameSplit &split, void (*draw)(void *argument, int32_t top, int32_t bottom),
                  void *argument);
// The same over finer bands (tiles of whole rows, about eight per worker),
// for the deferred queue's flush.
void RunOverTiles(FrameSplit &split, void (*draw)(void *argument, int32_t top, int32_t bottom),
                  void *argument);
// Draws the queues, band by band over the workers, and empties them.
void DrawQueues(FrameSplit &split);
// Empties the queues from queue on without drawing them.
void DropQueuesFrom(FrameSplit &split, int32_t queue);

} // namespace r3d
