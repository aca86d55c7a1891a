// Renderer throughput: the same workloads drawn by our renderer and by Mesa's
// llvmpipe (through OSMesa), each frame finished before the clock stops.
// llvmpipe reads LP_NUM_THREADS once per process, so scripts/bench runs this
// program twice: with LP_NUM_THREADS=0 (all of Mesa's work on the calling
// thread) against our renderer on one thread, and with Mesa's default
// threads against ours on a thread per core, when it has threads.
//
// Names: render/<workload>, and scale.frame/<workload>.<w>x<h>; each reports
// ours_ms and mesa_ms per frame. In the run with Mesa's default threads, also
// the grids of Gouraud triangles: grid.count/gouraud.<n> (n triangles of 50
// pixels at 640 x 480), grid.area/gouraud.<pixels> (triangles of that area at
// 1920 x 1080, at most two million pixels a frame in all) and
// grid.frame/gouraud.<w>x<h> (20,000 triangles of 50 pixels).
#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <string>

#include "paired_timing.h"
#include "render_sides.h"
#include "render_workloads.h"

namespace {

std::vector<uint32_t> gTexels;
std::deque<Workload> gWorkloads;

// Both renderers keep their context for the whole benchmark and draw a frame
// each per iteration, in turn.
void RegisterWorkload(const std::string &name, const Workload *w) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [w](benchmark::State &state) {
            OurFrame ours{};
            MesaFrame mesa{};
            if (!OpenOurFrame(ours, w->width, w->height, gTexels) ||
                !OpenMesaFrame(mesa, w->width, w->height, gTexels)) {
                state.SkipWithError("a context cannot be made");
                CloseOurFrame(ours);
                CloseMesaFrame(mesa);
                return;
            }
            PrepareOurs(ours, *w);
            PrepareMesa(mesa, *w);
            std::vector<double> best =
                BestOfTurns(state, {[&] { DrawOurs(ours, *w); }, [&] { DrawMesa(mesa, *w); }});
            state.counters["ours_ms"] = best[0] * 1e3;
            state.counters["mesa_ms"] = best[1] * 1e3;
            // Per frame; report.py turns them into rates.
            state.counters["primitives"] = w->primitives;
            state.counters["Mpixels"] = w->pixels / 1e6;
            state.counters["covered_ours"] = CoveredByOurs(ours);
            state.counters["covered_mesa"] = CoveredByMesa(mesa);
            CloseOurFrame(ours);
            CloseMesaFrame(mesa);
        })
        ->UseManualTime()
        ->ComputeStatistics("min", MinimumOf)
        ->Unit(benchmark::kMillisecond);
}

void RegisterGrid(const std::string &name, int32_t width, int32_t height, int32_t count,
                  float leg) {
    const Workload *w = &gWorkloads.emplace_back(
        MakeSmallTriangleWorkload(WorkloadKind::GouraudTriangles, width, height, count, leg));
    RegisterWorkload(name, w);
}

void RegisterGrids() {
    const struct {
        const char *name;
        int32_t count;
    } counts[] = {{"1k", 1000}, {"5k", 5000}, {"20k", 20000}, {"80k", 80000}};
    for (const auto &count : counts)
        RegisterGrid(std::string("grid.count/gouraud.") + count.name, 640, 480, count.count, 10.0f);
    // Legs 4..300 pixels: areas 8..45,000; 20,000 triangles, fewer where
    // that would cover more than two million pixels a frame.
    for (int32_t area : {8, 50, 450, 5000, 45000}) {
        const float leg = sqrtf(2.0f * static_cast<float>(area));
        const int32_t count = std::min(20000, 2000000 / area);
        RegisterGrid("grid.area/gouraud." + std::to_string(area), 1920, 1080, count, leg);
    }
    const int32_t frames[][2] = {{640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}};
    for (const auto &frame : frames)
        RegisterGrid("grid.frame/gouraud." + std::to_string(frame[0]) + "x" +
                         std::to_string(frame[1]),
                     frame[0], frame[1], 20000, 10.0f);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    gTexels = MakeTexture();
    {
        MesaFrame probe{};
        if (!OpenMesaFrame(probe, 64, 64, gTexels)) {
            fprintf(stderr, "OSMesa does not start\n");
            return 1;
        }
        const char *threads = getenv("LP_NUM_THREADS");
        benchmark::AddCustomContext("mesa_renderer", MesaRendererName());
        benchmark::AddCustomContext("LP_NUM_THREADS", threads != nullptr ? threads : "default");
        CloseMesaFrame(probe);
        // Ours follows Mesa's setting: the calling thread when LP_NUM_THREADS
        // keeps llvmpipe there, else a thread per core (deferred drawing).
        benchmark::AddCustomContext(
            "ours_threads", threads != nullptr ? "1" : "one per core (deferred drawing over threads)");
    }
    const WorkloadKind kinds[] = {WorkloadKind::FlatTriangles,    WorkloadKind::GouraudTriangles,
                                  WorkloadKind::TexturedNearest,  WorkloadKind::TexturedBilinear,
                                  WorkloadKind::BlendedTriangles, WorkloadKind::LineSegments,
                                  WorkloadKind::GlyphBitmaps};
    for (WorkloadKind kind : kinds) {
        const Workload *w = &gWorkloads.emplace_back(MakeWorkload(kind, 640, 480));
        RegisterWorkload(std::string("render/") + w->name, w);
    }
    const int32_t sizes[][2] = {{320, 240}, {640, 480}, {1280, 720}, {1920, 1080}};
    for (WorkloadKind kind : {WorkloadKind::GouraudTriangles, WorkloadKind::BlendedTriangles})
        for (const auto &size : sizes) {
            const Workload *w = &gWorkloads.emplace_back(MakeWorkload(kind, size[0], size[1]));
            RegisterWorkload(std::string("scale.frame/") + w->name + "." + std::to_string(size[0]) +
                                 "x" + std::to_string(size[1]),
                             w);
        }
    if (getenv("LP_NUM_THREADS") == nullptr) RegisterGrids();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
