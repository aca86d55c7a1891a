// The scheduling of a call over the frame split (frame_split_schedule.h).
#include "frame_split_schedule.h"

#include "frame_split.h"
#include "platform/renderer/geometry/guard_band.h"

namespace r3d {
namespace {

// Below this many triangles in a call the threads would cost more than they
// save: the call is drawn on the calling thread (the same pixels either way).
constexpr uint32_t kSplitMinTriangles = 64;

// Likewise for the vertices of a point or line call.
constexpr uint32_t kSplitMinFragmentVertices = 128;

// One round of a call split over threads: queue k gets polygons
// [first + k * perQueue, first + (k + 1) * perQueue) of the round, and the
// workers take the queues one at a time (RunItems). A run stops early, at stoppedAt,
// where its queue might not hold the next polygon clipped at worst.
struct SplitRound {
    const PrimitivePlan *plan;
    uint32_t size;  // vertices per polygon
    uint32_t first; // the round's first polygon
    uint32_t end;   // and the one after its last
    uint32_t perQueue;
    uint32_t worst;                      // triangles of a polygon clipped at worst
    uint32_t stoppedAt[kMaxSplitQueues]; // the first polygon of a run not queued
};

// Sets up the run of one queue.
void SetUpRun(void *argument, int32_t queue) {
    SplitRound &round = *static_cast<SplitRound *>(argument);
    const uint32_t capacity = SplitQueueCapacity(*round.plan->split);
    PrimitivePlan plan = *round.plan; // the flat colour changes per polygon
    plan.queue = queue;
    uint32_t begin = round.first + static_cast<uint32_t>(queue) * round.perQueue;
    uint32_t end = begin + round.perQueue < round.end ? begin + round.perQueue : round.end;
    const uint32_t count = round.end * round.size;
    uint32_t polygon = begin;
    for (; polygon < end; ++polygon) {
        if (capacity - SplitQueueFill(*plan.split, queue) < round.worst) break;
        PrefetchPolygon(plan.array, polygon * round.size, round.size, count);
        DrawPolygon(plan, polygon * round.size, round.size);
    }
    round.stoppedAt[queue] = polygon;
}

// Draws the call's polygons over the workers, in one round unless the call
// holds more triangles than the queues or clipping fills a queue; false
// when a polygon clipped at worst could yield more triangles than a queue
// holds.
bool DrawPolygonsSplit(PrimitivePlan &plan, FrameSplit &split, uint32_t size, uint32_t polygons) {
    // A fan triangle clipped to the guard band becomes a fan of at most
    // kMaxClippedVertices - 2 triangles.
    const uint64_t worst = static_cast<uint64_t>(size - 2) * (kMaxClippedVertices - 2);
    const uint32_t capacity = SplitQueueCapacity(split);
    if (worst > capacity) return false;
    // Polygons a queue takes unclipped, the last one still with room for
    // the worst case; once clipping has cut a run short, as many as fit
    // clipped at worst, so that no run stops again.
    uint32_t fitting = static_cast<uint32_t>((capacity - worst) / (size - 2)) + 1;
    const uint32_t queues = static_cast<uint32_t>(SplitQueueCount(split));
    plan.split = &split;
    SplitRound round;
    for (uint32_t first = 0; first < polygons;) {
        uint32_t left = polygons - first;
        uint32_t perQueue = (left + queues - 1) / queues;
        if (perQueue > fitting) perQueue = fitting;
        uint32_t end = left <= perQueue * queues ? polygons : first + perQueue * queues;
        const int32_t used = static_cast<int32_t>((end - first + perQueue - 1) / perQueue);
        round.plan = &plan;
        round.size = size;
        round.first = first;
        round.end = end;
        round.perQueue = perQueue;
        round.worst = static_cast<uint32_t>(worst);
        RunItems(split, used, SetUpRun, &round);
        // A run cut short: the runs after it are dropped and set up again
        // in the next rounds from where it stopped, so that every pixel
        // still sees the triangles in the order of the call. Every run
        // queues at least its first polygon, so each round moves on.
        uint32_t next = end;
        for (int32_t queue = 0; queue < used; ++queue) {
            const uint32_t runEnd = first + static_cast<uint32_t>(queue + 1) * perQueue;
            if (round.stoppedAt[queue] < (runEnd < end ? runEnd : end)) {
                next = round.stoppedAt[queue];
                DropQueuesFrom(split, queue + 1);
                fitting = static_cast<uint32_t>(capacity / worst);
                break;
            }
        }
        DrawQueues(split);
        first = next;
    }
    return true;
}

// Points and lines over threads: every band's worker walks the whole call
// and draws the pixels of its band's rows.
struct LineRun {
    const PrimitivePlan *plan;
    int32_t primitive;
    uint32_t count;
};

void DrawLinesInRows(void *argument, int32_t top, int32_t bottom) {
    const LineRun &run = *static_cast<const LineRun *>(argument);
    DrawLinesOrPoints(*run.plan, run.primitive, run.count, top, bottom);
}

} // namespace

bool FillsTheWorkers(uint32_t size, uint32_t polygons) {
    return uint64_t{polygons} * (size - 2) >= kSplitMinTriangles;
}

bool DrawPolygonsOverThreads(PrimitivePlan &plan, FrameSplit *split, uint32_t size,
                             uint32_t polygons) {
    if (split == nullptr || !FillsTheWorkers(size, polygons)) return false;
    return DrawPolygonsSplit(plan, *split, size, polygons);
}

bool DrawLinesOrPointsOverThreads(const PrimitivePlan &plan, FrameSplit *split, int32_t primitive,
                                  uint32_t count) {
    if (split == nullptr || count < kSplitMinFragmentVertices) return false;
    LineRun run{&plan, primitive, count};
    RunOverBands(*split, DrawLinesInRows, &run);
    return true;
}

} // namespace r3d
