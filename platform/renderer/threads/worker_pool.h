// A context's worker threads and their hand-over. The calling thread is
// worker 0: a task is a count of independent items, which the caller and
// whichever workers wake in time claim one at a time; the caller returns
// when all are done. Nothing here knows what the items draw.
#pragma once

#include <stdint.h>

namespace r3d {

struct WorkerPool;

// Starts threads - 1 workers beside the caller (threads at least 2); null
// when they cannot start, or where the build has no threads.
WorkerPool *NewWorkerPool(int32_t threads);
// Stops and joins the workers; null is ignored.
void DeleteWorkerPool(WorkerPool *pool);

int32_t PoolThreads(const WorkerPool &pool);

// Runs item(argument, index) for every index in [0, count), spread over the
// caller and whichever workers wake in time, and returns when all are done.
// Items of one task must not depend on one another.
void RunItems(WorkerPool &pool, int32_t count, void (*item)(void *argument, int32_t index),
              void *argument);

} // namespace r3d
