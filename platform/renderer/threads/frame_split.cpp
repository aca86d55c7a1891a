// The workers, their hand-over, the queues of set-up triangles of a large
// call (one per run of polygons), and the drawing by bands and tiles.
// Rows are cut into bands of a power of two rows (about two bands per
// worker); workers take bands one at a time until none is left (a worker
// the system holds back then delays nobody), and draw a band's rows from all
// the queues in order, so no two threads touch one pixel and each pixel sees
// the triangles in the order they were queued.
#include "frame_split.h"

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <new>

#include "platform/renderer/api/context.h"
#include "r3d.h"
#include "wake_word.h"

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define R3D_FRAME_THREADS 0 // e.g. MinGW's win32 thread model: no std::thread
#else
#define R3D_FRAME_THREADS 1
#include <thread>
#endif

namespace r3d {

namespace {

constexpr int32_t kMinBandShift = 2, kMaxBandShift = 6, kMaxTileShift = 5;
constexpr uint32_t kQueuedPerContext = 32768; // triangles over all the queues

struct QueuedTriangle {
    TriangleSetup setup;
    RowsFunction rows;
    FragmentJob job;
};

// Rows [first, end) of a queued triangle, kept apart so that a worker
// skipping triangles outside its bands reads 8 bytes of each.
struct RowRange {
    int32_t first, end;
};

} // namespace

#if R3D_FRAME_THREADS
namespace {

// R3D_THREADS as a number of threads, or 0 when it gives none.
int32_t ThreadsAskedFor() {
    const char *text = getenv("R3D_THREADS");
    if (text == nullptr || *text == '\0') return 0;
    char *end = nullptr;
    long threads = strtol(text, &end, 10);
    if (*end != '\0' || threads < 1) return 0;
    return threads > kMaxFrameThreads ? kMaxFrameThreads : static_cast<int32_t>(threads);
}

// Frames below this many pixels draw at once on the calling thread unless
// R3D_THREADS asks otherwise: a whole frame of them is less work than
// handing it over, and queueing it costs a little; at four times the area
// the threads win clearly (figures: docs/performance.md).
constexpr int64_t kSharedFrameArea = 48 * 1024;

} // namespace
#endif

int32_t FrameThreadsFromEnvironment() {
#if R3D_FRAME_THREADS
    if (int32_t asked = ThreadsAskedFor()) return asked;
    // Beyond this many the tiles of a 1080-row frame get too thin to share
    // out, and memory, not the cores, sets the pace.
    constexpr int32_t kDefaultThreadCap = 16;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0                                         ? 1
           : cores > static_cast<unsigned>(kDefaultThreadCap) ? kDefaultThreadCap
                                                              : static_cast<int32_t>(cores);
#else
    return 1;
#endif
}

int32_t FrameThreadsForFrame(int32_t width, int32_t height) {
#if R3D_FRAME_THREADS
    if (ThreadsAskedFor() == 0 && int64_t{width} * height < kSharedFrameArea) return 1;
#else
    (void)width;
    (void)height;
#endif
    return FrameThreadsFromEnvironment();
}

bool StartContextThreads(Context &context) {
    if (context.split != nullptr) return true;
    if (context.threads <= 1) return false;
    if (SetFrameThreads(context, context.threads)) return true;
    context.threads = 1; // and the queue is drawn on the calling thread
    return false;
}

#if R3D_FRAME_THREADS

// Each queue's count on a cache line of its own: the set-up workers bump
// theirs for every triangle.
struct alignas(64) QueueFill {
    uint32_t count;
};

struct FrameSplit {
    int32_t threads;
    int32_t bandShift, bands;
    int32_t tileShift, tiles; // the deferred queue's finer bands (RunOverTiles)
    int32_t queueCount;
    uint32_t capacity;      // triangles per queue
    QueuedTriangle *queues; // queueCount queues of capacity each
    RowRange *rows;         // likewise
    QueueFill fills[kMaxSplitQueues];
    std::thread *workers; // threads - 1 of them; the caller works too
    // The hand-over: the caller publishes item and argument, sets claim to
    // the task's item count and item 0, bumps generation and wakes the
    // workers (wake_word.h). Whoever is awake claims items one at a time
    // with one fetch-and-add, the caller included; the caller returns once
    // done reaches the count. A worker that wakes late finds every item
    // claimed and sleeps again, touching nothing of the task: nobody waits
    // for a thread the system is slow to wake, so a task never takes longer
    // than the caller doing all of it.
    void (*item)(void *argument, int32_t index);
    void *argument;
    alignas(64) WakeWord<uint32_t> generation;
    std::atomic<bool> stopping;
    alignas(64) std::atomic<uint64_t> claim; // item count << 32 | next item
    alignas(64) WakeWord<int32_t> done;      // items of the current task finished
};

namespace {

void DrawBand(const FrameSplit &split, int32_t band) {
    const int32_t shift = split.bandShift;
    const int32_t bandFirst = band << shift, bandEnd = (band + 1) << shift;
    for (int32_t queue = 0; queue < split.queueCount; ++queue) {
        const size_t base = static_cast<size_t>(queue) * split.capacity;
        const uint32_t count = split.fills[queue].count;
        for (uint32_t i = 0; i < count; ++i) {
            const RowRange range = split.rows[base + i];
            if (range.first >= bandEnd || range.end <= bandFirst) continue;
            const QueuedTriangle &queued = split.queues[base + i];
            queued.rows(queued.job, queued.setup, bandFirst, bandEnd);
        }
    }
}

void DrawQueuedBand(void *argument, int32_t band) {
    DrawBand(*static_cast<const FrameSplit *>(argument), band);
}

// How long the caller looks for the end of a task before it sleeps: the
// workers usually finish within a few microseconds of it.
constexpr auto kCallerSpinTime = std::chrono::microseconds(50);

inline void PauseSpin() { __builtin_ia32_pause(); }

// Claims and runs items of the current task until none is left. A claim
// that reads the count and index the caller stored (or an increment of
// them) also sees the item and argument the caller wrote before; one past
// the count touches nothing more.
void RunClaims(FrameSplit &split) {
    for (;;) {
        const uint64_t claimed = split.claim.fetch_add(1, std::memory_order_acq_rel);
        const uint32_t index = static_cast<uint32_t>(claimed);
        const uint32_t count = static_cast<uint32_t>(claimed >> 32);
        if (index >= count) return;
        split.item(split.argument, static_cast<int32_t>(index));
        if (split.done.value.fetch_add(1, std::memory_order_acq_rel) + 1 ==
            static_cast<int32_t>(count))
            split.done.WakeAll();
    }
}

void WorkerLoop(FrameSplit *split) {
    uint32_t seen = 0;
    for (;;) {
        split->generation.WaitWhile(seen);
        // The generation is read before the stop flag: the stop is stored
        // before its own bump, so a worker whose seen value takes in that
        // bump also sees the flag, and never sleeps through the stop.
        seen = split->generation.value.load(std::memory_order_acquire);
        if (split->stopping.load(std::memory_order_acquire)) return;
        RunClaims(*split);
    }
}

void DestroySplit(FrameSplit *split, int32_t startedWorkers) {
    split->stopping.store(true, std::memory_order_release);
    split->generation.value.fetch_add(1, std::memory_order_release);
    split->generation.WakeAll();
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
    while (shift > kMinBandShift && (context.height >> shift) < 2 * threads)
        --shift;
    split->bandShift = shift;
    split->bands = (context.height + (1 << shift) - 1) >> shift;
    // A flush draws a whole frame's mix of calls at once, unevenly spread
    // over the rows: about eight tiles per worker even out the load, at the
    // price of each tile walking the whole queue.
    shift = kMaxTileShift;
    while (shift > kMinBandShift && (context.height >> shift) < 8 * threads)
        --shift;
    split->tileShift = shift;
    split->tiles = (context.height + (1 << shift) - 1) >> shift;
    split->queueCount = threads * kQueuesPerThread;
    split->capacity = kQueuedPerContext / static_cast<uint32_t>(split->queueCount);
    const size_t queued =
        static_cast<size_t>(split->capacity) * static_cast<size_t>(split->queueCount);
    split->queues = static_cast<QueuedTriangle *>(malloc(queued * sizeof(QueuedTriangle)));
    split->rows = static_cast<RowRange *>(malloc(queued * sizeof(RowRange)));
    split->workers = new (std::nothrow) std::thread[static_cast<size_t>(threads - 1)];
    int32_t started = 0;
    if (split->queues != nullptr && split->rows != nullptr && split->workers != nullptr) {
        try {
            for (; started < threads - 1; ++started)
                split->workers[started] = std::thread(WorkerLoop, split);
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

int32_t SplitQueueCount(const FrameSplit &split) { return split.queueCount; }
uint32_t SplitQueueCapacity(const FrameSplit &split) { return split.capacity; }
uint32_t SplitQueueFill(const FrameSplit &split, int32_t queue) { return split.fills[queue].count; }

void RunItems(FrameSplit &split, int32_t count, void (*item)(void *argument, int32_t index),
              void *argument) {
    if (count <= 0) return;
    split.item = item;
    split.argument = argument;
    split.done.value.store(0, std::memory_order_relaxed);
    split.claim.store(static_cast<uint64_t>(count) << 32, std::memory_order_release);
    split.generation.value.fetch_add(1, std::memory_order_release);
    split.generation.WakeAll();
    RunClaims(split);
    const auto until = std::chrono::steady_clock::now() + kCallerSpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (split.done.value.load(std::memory_order_acquire) == count) return;
            PauseSpin();
        }
        if (std::chrono::steady_clock::now() >= until) break;
    }
    for (int32_t finished; (finished = split.done.value.load(std::memory_order_acquire)) != count;)
        split.done.WaitWhile(finished);
}

void QueueTriangle(FrameSplit &split, int32_t queue, const TriangleSetup &setup, RowsFunction rows,
                   const FragmentJob &job) {
    uint32_t &count = split.fills[queue].count;
    const size_t at = static_cast<size_t>(queue) * split.capacity + count;
    QueuedTriangle &queued = split.queues[at];
    queued.setup = setup;
    queued.rows = rows;
    queued.job = job;
    split.rows[at] = {setup.firstRow, setup.endRow};
    ++count;
}

namespace {

struct BandTask {
    void (*draw)(void *argument, int32_t top, int32_t bottom);
    void *argument;
    int32_t shift;
};

void RunBand(void *argument, int32_t band) {
    const BandTask &task = *static_cast<const BandTask *>(argument);
    task.draw(task.argument, band << task.shift, (band + 1) << task.shift);
}

} // namespace

void RunOverBands(FrameSplit &split, void (*draw)(void *argument, int32_t top, int32_t bottom),
                  void *argument) {
    BandTask task{draw, argument, split.bandShift};
    RunItems(split, split.bands, RunBand, &task);
}

void RunOverTiles(FrameSplit &split, void (*draw)(void *argument, int32_t top, int32_t bottom),
                  void *argument) {
    BandTask task{draw, argument, split.tileShift};
    RunItems(split, split.tiles, RunBand, &task);
}

void DrawQueues(FrameSplit &split) {
    RunItems(split, split.bands, DrawQueuedBand, &split);
    DropQueuesFrom(split, 0);
}

void DropQueuesFrom(FrameSplit &split, int32_t queue) {
    for (; queue < split.queueCount; ++queue)
        split.fills[queue].count = 0;
}

#else // no threads in this build: the option is refused

struct FrameSplit {
    int32_t threads;
};

bool SetFrameThreads(Context &, int32_t threads) { return threads <= 1; }
void StopFrameSplit(Context &) {}
int32_t SplitQueueCount(const FrameSplit &) { return 1; }
uint32_t SplitQueueCapacity(const FrameSplit &) { return 0; }
uint32_t SplitQueueFill(const FrameSplit &, int32_t) { return 0; }
void RunItems(FrameSplit &, int32_t count, void (*item)(void *, int32_t), void *argument) {
    for (int32_t index = 0; index < count; ++index)
        item(argument, index);
}
void QueueTriangle(FrameSplit &, int32_t, const TriangleSetup &, RowsFunction,
                   const FragmentJob &) {}
void RunOverBands(FrameSplit &, void (*draw)(void *, int32_t, int32_t), void *argument) {
    draw(argument, 0, R3dMaxFrameSide);
}
void RunOverTiles(FrameSplit &, void (*draw)(void *, int32_t, int32_t), void *argument) {
    draw(argument, 0, R3dMaxFrameSide);
}
void DrawQueues(FrameSplit &) {}
void DropQueuesFrom(FrameSplit &, int32_t) {}

#endif

} // namespace r3d
