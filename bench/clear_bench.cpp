// The clear of colour and depth (R3dClearBuffers, mask 5, the whole frame)
// against the floor of the same bytes written as plainly as the processor
// can: one pass of 16-byte streaming stores over two buffers of the frame's
// size, then a fence. Ours runs with the context's default threads (what a
// host gets) and, as clear.threads/<size>, with a thread per core; each
// clear is followed by R3dGetBuffers, which draws what the context queued.
//
// Names: clear/<w>x<h> and clear.threads/<w>x<h>; each reports ours_ms and
// floor_ms per clear.
#include <benchmark/benchmark.h>

#include <emmintrin.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "r3d.h"
#include "paired_timing.h"
#include "offscreen.h"

namespace {

struct AlignedWords {
    explicit AlignedWords(size_t words)
        : data(static_cast<uint32_t *>(aligned_alloc(64, (words * 4 + 63) / 64 * 64))),
          count(words) {}
    ~AlignedWords() { free(data); }
    AlignedWords(const AlignedWords &) = delete;
    AlignedWords &operator=(const AlignedWords &) = delete;
    uint32_t *data;
    size_t count;
};

void StreamWords(AlignedWords &buffer, uint32_t word) {
    const __m128i pattern = _mm_set1_epi32(static_cast<int32_t>(word));
    __m128i *at = reinterpret_cast<__m128i *>(buffer.data);
    for (size_t i = 0; i < buffer.count / 4; ++i)
        _mm_stream_si128(at + i, pattern);
    for (size_t i = buffer.count / 4 * 4; i < buffer.count; ++i)
        buffer.data[i] = word;
}

void RegisterClear(const std::string &name, int32_t width, int32_t height, int32_t threads) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [=](benchmark::State &state) {
            const R3dContext context = r3d::CreateOffscreenContext(width, height, 1);
            if (context == 0 || (threads > 0 && !r3d::SetRenderThreads(context, threads))) {
                state.SkipWithError("a context cannot be made");
                if (context != 0) R3dDeleteRC(context);
                return;
            }
            R3dSetState(context, R3dClearColour, 0xFF201008u);
            const size_t words = static_cast<size_t>(width) * static_cast<size_t>(height);
            AlignedWords colour(words), depth(words);
            const std::vector<double> best =
                BestOfTurns(state, {[&] {
                                        R3dClearBuffers(context, 5);
                                        FrameBufferInfo info{};
                                        R3dGetBuffers(context, &info, 128, 0);
                                    },
                                    [&] {
                                        StreamWords(colour, 0x00081020u);
                                        StreamWords(depth, 0x3F800000u); // 1.0f
                                        _mm_sfence();
                                    }});
            state.counters["ours_ms"] = best[0] * 1e3;
            state.counters["floor_ms"] = best[1] * 1e3;
            state.counters["MB"] = static_cast<double>(words * 8) / 1e6;
            R3dDeleteRC(context);
        })
        ->UseManualTime()
        ->ComputeStatistics("min", MinimumOf)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const char *setting = getenv("R3D_THREADS");
    benchmark::AddCustomContext("R3D_THREADS", setting != nullptr ? setting : "unset");
    const unsigned cores = std::thread::hardware_concurrency();
    const int32_t sizes[][2] = {{640, 480}, {1920, 1080}, {3840, 2160}};
    for (const auto &size : sizes) {
        const std::string frame = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        RegisterClear("clear/" + frame, size[0], size[1], 0);
        RegisterClear("clear.threads/" + frame, size[0], size[1],
                      cores > 0 ? static_cast<int32_t>(cores) : 1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
