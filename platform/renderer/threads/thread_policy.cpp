// The decisions of thread_policy.h and the figures behind them
// (measurements: docs/performance.md).
#include "thread_policy.h"

#include <stdlib.h>

#include "settings/platform_settings.h"
#include "thread_support.h"

#if R3D_FRAME_THREADS
#include <thread>
#endif

namespace r3d {
namespace {

// Frames below this many pixels draw at once on the calling thread unless
// R3D_THREADS asks otherwise: a whole frame of them is less work than
// handing it over, and recording it costs a little; at four times the area
// the threads win clearly.
constexpr int64_t kSharedFrameArea = 48 * 1024;

// Beyond this many the tiles of a 1080-row frame get too thin to share
// out, and memory, not the cores, sets the pace.
constexpr int32_t kDefaultThreadCap = 16;

// Below this many pixels a scene is drawn on the calling thread: waking the
// workers and waiting for the last of them costs about as much as drawing
// this much. The showcase's scenes at 160 x 120 stay below it; at 320 x 240
// they pass it and gain from sharing.
constexpr uint64_t kSharedSceneWork = 96 * 1024;

// Below this many triangles in a call the threads would cost more than they
// save for its set-up: the call is recorded like any other.
constexpr uint32_t kSplitMinTriangles = 64;

constexpr int32_t kMinRowShift = 2, kMaxBandShift = 6, kMaxTileShift = 5;

#if R3D_FRAME_THREADS
// R3D_THREADS as a number of threads, or 0 when it gives none.
int32_t ThreadsAskedFor() { return ThreadsSetting(); }
#endif

} // namespace

int32_t FrameThreadsFromEnvironment() {
#if R3D_FRAME_THREADS
    if (int32_t asked = ThreadsAskedFor()) return asked;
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

bool SharesTheScene(uint64_t work) { return work >= kSharedSceneWork; }

bool FillsTheWorkers(uint32_t size, uint32_t polygons) {
    return uint64_t{polygons} * (size - 2) >= kSplitMinTriangles;
}

RowCut CutRows(int32_t height, int32_t threads, RowGrain grain) {
    const bool tiles = grain == RowGrain::Tiles;
    const int32_t perThread = tiles ? 8 : 2;
    int32_t shift = tiles ? kMaxTileShift : kMaxBandShift;
    while (shift > kMinRowShift && (height >> shift) < perThread * threads)
        --shift;
    return {shift, (height + (1 << shift) - 1) >> shift};
}

} // namespace r3d
