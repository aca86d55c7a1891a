// Deleting a context right after its workers were woken for a task: a worker
// that wakes late, as the stop is being given, must still see the stop, or
// the deletion waits for it for ever. The window is a few instructions wide,
// so contexts are made, drawn over their workers and deleted many times on
// several numbers of threads. This program runs under a CTest timeout
// (tests/platform/renderer/CMakeLists.txt), which turns a hang into a failure.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <thread>
#include <vector>

#include "api/context.h"
#include "offscreen.h"
#include "r3d.h"
#include "threads_variable.h"

namespace r3d_test {
namespace {

// At least the area from which a context draws over threads without
// R3D_THREADS.
constexpr int32_t kWidth = 256, kHeight = 192;
// With workers that read the stop flag before the generation, a cycle hit
// the window about once in 100 to 150 on each number of threads (under
// AddressSanitizer, 15 cores), so 200 cycles of each hang nearly always.
// A cycle costs 5 to 10 ms there, most of it the making of the workers'
// queues and threads. Wine makes threads several times more slowly: there
// fewer cycles keep the run to a few seconds.
#ifdef _WIN32
constexpr int kCyclesPerCount = 60;
#else
constexpr int kCyclesPerCount = 200;
#endif
constexpr int kCallsPerCycle = 8;

// 64 triangles beyond the frame's left edge: a call split over the workers
// by itself, whose runs and bands have nothing to draw. The cheapest
// hand-over, so that the deletion follows the workers' wake-up closely.
std::vector<float> TrianglesOutsideTheFrame() {
    std::vector<float> data;
    for (int i = 0; i < 64; ++i) {
        const float y = static_cast<float>((i * 23) % (kHeight - 4));
        data.insert(data.end(), {-10, y, 0.5f, -7, y, 0.5f, -10, y + 3, 0.5f});
    }
    return data;
}

// The threads a context gets without R3D_THREADS: the machine's cores, at
// most 16 (1 where the build has no threads).
int32_t DefaultThreads() {
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
    return 1;
#else
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores > 16 ? 16 : static_cast<int32_t>(cores);
#endif
}

// Each cycle wakes the workers again and again with calls split over them,
// and deletes the context at once.
TEST(ContextTeardown, DeletionRightAfterTheWorkersWereWokenNeverHangs) {
    const std::vector<float> triangles = TrianglesOutsideTheFrame();
    const char *settings[] = {"3", "8", "16", ""};
    for (const char *setting : settings) {
        ThreadsVariable variable(setting);
        const int32_t threads = *setting != '\0' ? std::stoi(setting) : DefaultThreads();
        for (int cycle = 0; cycle < kCyclesPerCount; ++cycle) {
            const R3dContext context =
                r3d::CreateOffscreenContext(kWidth, kHeight, R3dSingleBuffered);
            ASSERT_NE(context, 0u);
            for (int call = 0; call < kCallsPerCycle; ++call)
                ASSERT_EQ(R3dPrimitive(context, R3dTriangle, 1,
                                       static_cast<uint16_t>(triangles.size() / 3), 12,
                                       triangles.data()),
                          R3dOk);
            // The calls went over the workers, so they were started.
            if (cycle == 0) {
                EXPECT_EQ(r3d::FindContext(context)->workers != nullptr, threads > 1)
                    << "R3D_THREADS=\"" << setting << "\"";
            }
            ASSERT_EQ(R3dDeleteRC(context), R3dOk) << "R3D_THREADS=\"" << setting << "\"";
        }
    }
}

} // namespace
} // namespace r3d_test
