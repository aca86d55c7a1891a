// The worker pool (worker_pool.h). The caller publishes a task's item and
// argument, sets claim to the task's item count and item 0, bumps the
// generation and wakes the workers (wake_word.h). Whoever is awake claims
// items with one fetch-and-add, the caller included; the caller returns
// once done reaches the count. A worker that wakes late finds every item
// claimed and sleeps again, touching nothing of the task: nobody waits for
// a thread the system is slow to wake, so a task never takes longer than
// the caller doing all of it.
#include "worker_pool.h"

#include <atomic>
#include <chrono>
#include <new>

#include "thread_support.h"
#include "wake_word.h"

#if R3D_FRAME_THREADS
#include <thread>
#endif

namespace r3d {

#if R3D_FRAME_THREADS

struct WorkerPool {
    int32_t threads;
    std::thread *workers; // threads - 1 of them; the caller works too
    void (*item)(void *argument, int32_t index);
    void *argument;
    alignas(64) WakeWord<uint32_t> generation;
    std::atomic<bool> stopping;
    alignas(64) std::atomic<uint64_t> claim; // item count << 32 | next item
    alignas(64) WakeWord<int32_t> done;      // items of the current task finished
};

namespace {

// How long the caller looks for the end of a task before it sleeps: the
// workers usually finish within a few microseconds of it.
constexpr auto kCallerSpinTime = std::chrono::microseconds(50);

inline void PauseSpin() { __builtin_ia32_pause(); }

// Claims and runs items of the current task until none is left. A claim
// that reads the count and index the caller stored (or an increment of
// them) also sees the item and argument the caller wrote before; one past
// the count touches nothing more.
void RunClaims(WorkerPool &pool) {
    for (;;) {
        const uint64_t claimed = pool.claim.fetch_add(1, std::memory_order_acq_rel);
        const uint32_t index = static_cast<uint32_t>(claimed);
        const uint32_t count = static_cast<uint32_t>(claimed >> 32);
        if (index >= count) return;
        pool.item(pool.argument, static_cast<int32_t>(index));
        if (pool.done.value.fetch_add(1, std::memory_order_acq_rel) + 1 ==
            static_cast<int32_t>(count))
            pool.done.WakeAll();
    }
}

void WorkerLoop(WorkerPool *pool) {
    uint32_t seen = 0;
    for (;;) {
        pool->generation.WaitWhile(seen);
        // The generation is read before the stop flag: the stop is stored
        // before its own bump, so a worker whose seen value takes in that
        // bump also sees the flag, and never sleeps through the stop.
        seen = pool->generation.value.load(std::memory_order_acquire);
        if (pool->stopping.load(std::memory_order_acquire)) return;
        RunClaims(*pool);
    }
}

void StopWorkers(WorkerPool *pool, int32_t startedWorkers) {
    pool->stopping.store(true, std::memory_order_release);
    pool->generation.value.fetch_add(1, std::memory_order_release);
    pool->generation.WakeAll();
    for (int32_t i = 0; i < startedWorkers; ++i)
        pool->workers[i].join();
    delete[] pool->workers;
    delete pool;
}

} // namespace

WorkerPool *NewWorkerPool(int32_t threads) {
    if (threads < 2) return nullptr;
    WorkerPool *pool = new (std::nothrow) WorkerPool();
    if (pool == nullptr) return nullptr;
    pool->threads = threads;
    pool->workers = new (std::nothrow) std::thread[static_cast<size_t>(threads - 1)];
    int32_t started = 0;
    if (pool->workers != nullptr) {
        try {
            for (; started < threads - 1; ++started)
                pool->workers[started] = std::thread(WorkerLoop, pool);
        } catch (...) {
        }
    }
    if (started != threads - 1) {
        StopWorkers(pool, started);
        return nullptr;
    }
    return pool;
}

void DeleteWorkerPool(WorkerPool *pool) {
    if (pool != nullptr) StopWorkers(pool, pool->threads - 1);
}

int32_t PoolThreads(const WorkerPool &pool) { return pool.threads; }

void RunItems(WorkerPool &pool, int32_t count, void (*item)(void *argument, int32_t index),
              void *argument) {
    if (count <= 0) return;
    pool.item = item;
    pool.argument = argument;
    pool.done.value.store(0, std::memory_order_relaxed);
    pool.claim.store(static_cast<uint64_t>(count) << 32, std::memory_order_release);
    pool.generation.value.fetch_add(1, std::memory_order_release);
    pool.generation.WakeAll();
    RunClaims(pool);
    const auto until = std::chrono::steady_clock::now() + kCallerSpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (pool.done.value.load(std::memory_order_acquire) == count) return;
            PauseSpin();
        }
        if (std::chrono::steady_clock::now() >= until) break;
    }
    for (int32_t finished; (finished = pool.done.value.load(std::memory_order_acquire)) != count;)
        pool.done.WaitWhile(finished);
}

#else // no threads in this build: no pool is ever made

struct WorkerPool {
    int32_t threads;
};

WorkerPool *NewWorkerPool(int32_t) { return nullptr; }
void DeleteWorkerPool(WorkerPool *) {}
int32_t PoolThreads(const WorkerPool &) { return 1; }
void RunItems(WorkerPool &, int32_t count, void (*item)(void *, int32_t), void *argument) {
    for (int32_t index = 0; index < count; ++index)
        item(argument, index);
}

#endif

} // namespace r3d
