// The frame split over threads: the command buffer of set-up triangles, the
// workers, and the replay of the buffer band by band. Rows are cut into bands
// of kBandRows, dealt round-robin to the workers (the calling thread is
// worker 0); each worker walks the whole buffer in order and draws only the
// rows of its own bands, so within a pixel the order of triangles is that of
// the calls and no two threads touch one pixel.
#include "frame_split.h"

#include <stdlib.h>

#include <new>

#include "context.h"

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define R3D_FRAME_THREADS 0 // e.g. MinGW's win32 thread model: no std::thread
#else
#define R3D_FRAME_THREADS 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace r3d {

namespace {
constexpr int32_t kBandRows = 8;
constexpr uint32_t kQueueCapacity = 8192; // triangles recorded before a flush
} // namespace

int32_t FrameThreadsFromEnvironment() {
#if R3D_FRAME_THREADS
    const char *text = getenv("R3D_THREADS");
    if (text == nullptr || *text == '\0') return 1;
    char *end = nullptr;
    long threads = strtol(text, &end, 10);
    if (*end != '\0' || threads < 1) return 1;
    return threads > kMaxFrameThreads ? kMaxFrameThreads : static_cast<int32_t>(threads);
#else
    return 1;
#endif
}

#if R3D_FRAME_THREADS

namespace {

struct QueuedTriangle {
    TriangleSetup setup;
    SpanFunction span;
    FragmentJob job;
};

// Rows [first, end) of a queued triangle, kept apart so that a worker
// skipping triangles outside its bands reads 8 bytes of each.
struct RowRange {
    int32_t first, end;
};

} // namespace

struct FrameSplit {
    int32_t threads;
    uint32_t count;
    QueuedTriangle *queue; // kQueueCapacity of each
    RowRange *rows;
    std::thread *workers; // threads - 1
    std::mutex mutex;
    std::condition_variable wake, done;
    uint64_t generation;
    int32_t running; // workers still replaying the current generation
    bool stopping;
};

namespace {

void Replay(const FrameSplit &split, int32_t worker) {
    const int32_t threads = split.threads;
    for (uint32_t i = 0; i < split.count; ++i) {
        const RowRange range = split.rows[i];
        int32_t band = range.first / kBandRows;
        band += ((worker - band % threads) % threads + threads) % threads;
        for (; band * kBandRows < range.end; band += threads) {
            const QueuedTriangle &queued = split.queue[i];
            RasterRows(queued.setup, band * kBandRows, band * kBandRows + kBandRows, queued.span,
                       queued.job);
        }
    }
}

void WorkerLoop(FrameSplit *split, int32_t worker) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(split->mutex);
            split->wake.wait(lock, [&] { return split->stopping || split->generation != seen; });
            if (split->stopping) return;
            seen = split->generation;
        }
        Replay(*split, worker);
        std::lock_guard<std::mutex> lock(split->mutex);
        if (--split->running == 0) split->done.notify_one();
    }
}

void DestroySplit(FrameSplit *split, int32_t startedWorkers) {
    {
        std::lock_guard<std::mutex> lock(split->mutex);
        split->stopping = true;
    }
    split->wake.notify_all();
    for (int32_t i = 0; i < startedWorkers; ++i)
        split->workers[i].join();
    delete[] split->workers;
    free(split->queue);
    free(split->rows);
    delete split;
}

} // namespace

bool SetFrameThreads(Context &context, int32_t threads) {
    StopFrameSplit(context);
    if (threads <= 1) return true;
    if (threads > kMaxFrameThreads) threads = kMaxFrameThreads;
    FrameSplit *split = new (std::nothrow) FrameSplit();
    if (split == nullptr) return false;
    split->threads = threads;
    split->queue = static_cast<QueuedTriangle *>(malloc(kQueueCapacity * sizeof(QueuedTriangle)));
    split->rows = static_cast<RowRange *>(malloc(kQueueCapacity * sizeof(RowRange)));
    split->workers = new (std::nothrow) std::thread[static_cast<size_t>(threads - 1)];
    int32_t started = 0;
    if (split->queue != nullptr && split->rows != nullptr && split->workers != nullptr) {
        try {
            for (; started < threads - 1; ++started)
                split->workers[started] = std::thread(WorkerLoop, split, started + 1);
        } catch (...) {
        }
    }
    if (started != threads - 1) {
        DestroySplit(split, started);
        return false;
    }
    context.split = split;
    return true;
}

void StopFrameSplit(Context &context) {
    if (context.split == nullptr) return;
    FlushFrame(context);
    DestroySplit(context.split, context.split->threads - 1);
    context.split = nullptr;
}

void QueueTriangle(Context &context, const TriangleSetup &setup, SpanFunction span,
                   const FragmentJob &job) {
    FrameSplit &split = *context.split;
    if (split.count == kQueueCapacity) FlushFrame(context);
    QueuedTriangle &queued = split.queue[split.count];
    queued.setup = setup;
    queued.span = span;
    queued.job = job;
    split.rows[split.count] = {setup.firstRow, setup.endRow};
    ++split.count;
}

void FlushFrame(Context &context) {
    FrameSplit *split = context.split;
    if (split == nullptr || split->count == 0) return;
    {
        std::lock_guard<std::mutex> lock(split->mutex);
        split->running = split->threads - 1;
        ++split->generation;
    }
    split->wake.notify_all();
    Replay(*split, 0);
    {
        std::unique_lock<std::mutex> lock(split->mutex);
        split->done.wait(lock, [&] { return split->running == 0; });
    }
    split->count = 0;
}

#else // no threads in this build: the option is refused and nothing is queued

struct FrameSplit {};

bool SetFrameThreads(Context &context, int32_t threads) { return threads <= 1; }
void StopFrameSplit(Context &) {}
void QueueTriangle(Context &, const TriangleSetup &, SpanFunction, const FragmentJob &) {}
void FlushFrame(Context &) {}

#endif

} // namespace r3d
