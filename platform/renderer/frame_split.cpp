// The frame split over threads: the workers, their queues of set-up
// triangles, and the drawing of the queues band by band. Rows are cut into
// bands of a power of two rows (about one and a half bands per worker or
// more) dealt round-robin to the workers; each worker walks all the queues
// in order and draws only the rows of its own bands, so no two threads touch
// one pixel and each pixel sees the triangles in the order they were queued.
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

constexpr int32_t kMinBandShift = 2, kMaxBandShift = 6;
constexpr int32_t kMaxBands = kMaxFrameSide >> kMinBandShift;
constexpr uint32_t kQueuedPerContext = 32768; // triangles over all the queues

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

struct FrameSplit {
    int32_t threads;
    int32_t bandShift;
    uint8_t owner[kMaxBands]; // the worker of each band
    uint32_t capacity;        // triangles per queue
    QueuedTriangle *queues;   // threads queues of capacity each
    RowRange *rows;           // likewise
    uint32_t counts[kMaxFrameThreads];
    std::thread *workers; // threads - 1 of them; worker 0 is the caller
    std::mutex mutex;
    std::condition_variable wake, done;
    void (*task)(void *argument, int32_t worker);
    void *argument;
    uint64_t generation;
    int32_t running; // workers still on the current task
    bool stopping;
};

namespace {

void DrawBands(void *argument, int32_t worker) {
    const FrameSplit &split = *static_cast<const FrameSplit *>(argument);
    const int32_t shift = split.bandShift;
    for (int32_t queue = 0; queue < split.threads; ++queue) {
        const size_t base = static_cast<size_t>(queue) * split.capacity;
        for (uint32_t i = 0; i < split.counts[queue]; ++i) {
            const RowRange range = split.rows[base + i];
            const int32_t lastBand = (range.end - 1) >> shift;
            for (int32_t band = range.first >> shift; band <= lastBand; ++band) {
                if (split.owner[band] != worker) continue;
                const QueuedTriangle &queued = split.queues[base + i];
                RasterRows(queued.setup, band << shift, (band + 1) << shift, queued.span,
                           queued.job);
            }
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
        split->task(split->argument, worker);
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
    free(split->queues);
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
    int32_t shift = kMaxBandShift;
    while (shift > kMinBandShift && (context.height >> shift) < threads + threads / 2)
        --shift;
    split->bandShift = shift;
    for (int32_t band = 0; band < kMaxBands; ++band)
        split->owner[band] = static_cast<uint8_t>(band % threads);
    split->capacity = kQueuedPerContext / static_cast<uint32_t>(threads);
    const size_t queued = static_cast<size_t>(split->capacity) * static_cast<size_t>(threads);
    split->queues = static_cast<QueuedTriangle *>(malloc(queued * sizeof(QueuedTriangle)));
    split->rows = static_cast<RowRange *>(malloc(queued * sizeof(RowRange)));
    split->workers = new (std::nothrow) std::thread[static_cast<size_t>(threads - 1)];
    int32_t started = 0;
    if (split->queues != nullptr && split->rows != nullptr && split->workers != nullptr) {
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
    DestroySplit(context.split, context.split->threads - 1);
    context.split = nullptr;
}

int32_t SplitThreads(const FrameSplit &split) { return split.threads; }
uint32_t SplitQueueCapacity(const FrameSplit &split) { return split.capacity; }

void RunOnEveryWorker(FrameSplit &split, void (*task)(void *argument, int32_t worker),
                      void *argument) {
    {
        std::lock_guard<std::mutex> lock(split.mutex);
        split.task = task;
        split.argument = argument;
        split.running = split.threads - 1;
        ++split.generation;
    }
    split.wake.notify_all();
    task(argument, 0);
    std::unique_lock<std::mutex> lock(split.mutex);
    split.done.wait(lock, [&] { return split.running == 0; });
}

void QueueTriangle(FrameSplit &split, int32_t worker, const TriangleSetup &setup,
                   SpanFunction span, const FragmentJob &job) {
    const size_t at = static_cast<size_t>(worker) * split.capacity + split.counts[worker];
    QueuedTriangle &queued = split.queues[at];
    queued.setup = setup;
    queued.span = span;
    queued.job = job;
    split.rows[at] = {setup.firstRow, setup.endRow};
    ++split.counts[worker];
}

void DrawQueues(FrameSplit &split) {
    RunOnEveryWorker(split, DrawBands, &split);
    for (int32_t worker = 0; worker < split.threads; ++worker)
        split.counts[worker] = 0;
}

#else // no threads in this build: the option is refused

struct FrameSplit {
    int32_t threads;
};

bool SetFrameThreads(Context &, int32_t threads) { return threads <= 1; }
void StopFrameSplit(Context &) {}
int32_t SplitThreads(const FrameSplit &) { return 1; }
uint32_t SplitQueueCapacity(const FrameSplit &) { return 0; }
void RunOnEveryWorker(FrameSplit &, void (*task)(void *, int32_t), void *argument) {
    task(argument, 0);
}
void QueueTriangle(FrameSplit &, int32_t, const TriangleSetup &, SpanFunction,
                   const FragmentJob &) {}
void DrawQueues(FrameSplit &) {}

#endif

} // namespace r3d
