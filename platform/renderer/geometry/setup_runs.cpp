// A large polygon call's set-up runs (setup_runs.h).
#include "setup_runs.h"

#include "guard_band.h"
#include "api/context.h"
#include "queue/context_scene.h"
#include "queue/queued_triangle.h"
#include "threads/thread_policy.h"
#include "threads/worker_pool.h"

namespace r3d {
namespace {

// One round of a call's runs: run k sets up polygons
// [first + k * perRun, first + (k + 1) * perRun) of the round, and the
// workers take the runs one at a time (RunItems). A run stops early, at
// stoppedAt, where its segment might not hold the next polygon clipped at
// worst.
struct SetUpRound {
    const PrimitivePlan *plan;
    Scene *scene;
    uint32_t size;  // vertices per polygon
    uint32_t first; // the round's first polygon
    uint32_t end;   // and the one after its last
    uint32_t perRun;
    uint32_t worst; // triangles of a polygon clipped at worst
    uint32_t stoppedAt[kMaxFrameThreads * kSetUpRunsPerThread]; // first polygon not set up
};

void SetUpRun(void *argument, int32_t run) {
    SetUpRound &round = *static_cast<SetUpRound *>(argument);
    PrimitivePlan plan = *round.plan; // the flat colour changes per polygon
    plan.runScene = round.scene;
    plan.run = run;
    uint32_t begin = round.first + static_cast<uint32_t>(run) * round.perRun;
    uint32_t end = begin + round.perRun < round.end ? begin + round.perRun : round.end;
    const uint32_t count = round.end * round.size;
    uint32_t polygon = begin;
    for (; polygon < end; ++polygon) {
        if (RunRoom(*round.scene, run) < round.worst) break;
        PrefetchPolygon(plan.array, polygon * round.size, round.size, count);
        DrawPolygon(plan, polygon * round.size, round.size);
    }
    round.stoppedAt[run] = polygon;
}

} // namespace

// In one round unless the call holds more triangles than the runs or
// clipping fills a run.
bool DrawPolygonsInRuns(PrimitivePlan &plan, Context &context, uint32_t size, uint32_t polygons) {
    if (context.scene == nullptr) return false;
    FlushContext(context);
    if (!StartContextThreads(context)) return false;
    Scene &scene = *context.scene;
    WorkerPool &workers = *context.workers;
    const int32_t runs = PoolThreads(workers) * kSetUpRunsPerThread;
    // A fan triangle clipped to the guard band becomes a fan of at most
    // kMaxClippedVertices - 2 triangles.
    const uint64_t worst = static_cast<uint64_t>(size - 2) * (kMaxClippedVertices - 2);
    const uint32_t capacity = RunCapacity(scene, runs);
    if (worst > capacity) return false;
    // Polygons a run takes unclipped, the last one still with room for the
    // worst case; once clipping has cut a run short, as many as fit clipped
    // at worst, so that no run stops again.
    uint32_t fitting = static_cast<uint32_t>((capacity - worst) / (size - 2)) + 1;
    SetUpRound round;
    for (uint32_t first = 0; first < polygons;) {
        uint32_t left = polygons - first;
        uint32_t perRun = (left + runs - 1) / runs;
        if (perRun > fitting) perRun = fitting;
        uint32_t end = left <= perRun * runs ? polygons : first + perRun * runs;
        const int32_t used = static_cast<int32_t>((end - first + perRun - 1) / perRun);
        round.plan = &plan;
        round.scene = &scene;
        round.size = size;
        round.first = first;
        round.end = end;
        round.perRun = perRun;
        round.worst = static_cast<uint32_t>(worst);
        OpenRuns(scene, runs);
        RunItems(workers, used, SetUpRun, &round);
        // A run cut short: the runs after it are dropped and set up again
        // in the next rounds from where it stopped, so that every pixel
        // still sees the triangles in the order of the call. Every run
        // sets up at least its first polygon, so each round moves on.
        uint32_t next = end;
        int32_t kept = used;
        for (int32_t run = 0; run < used; ++run) {
            const uint32_t runEnd = first + static_cast<uint32_t>(run + 1) * perRun;
            if (round.stoppedAt[run] < (runEnd < end ? runEnd : end)) {
                next = round.stoppedAt[run];
                kept = run + 1;
                fitting = static_cast<uint32_t>(capacity / worst);
                break;
            }
        }
        CloseRuns(scene, kept);
        DrawScene(scene, &workers, context.height, RowGrain::Bands);
        first = next;
    }
    return true;
}

} // namespace r3d
