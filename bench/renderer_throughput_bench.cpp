// Renderer throughput: the same workloads drawn by our renderer and by Mesa's
// llvmpipe (through OSMesa), each frame finished before the clock stops.
// llvmpipe reads LP_NUM_THREADS once per process, so scripts/bench runs this
// program twice: with LP_NUM_THREADS=0 (all of Mesa's work on the calling
// thread) against our renderer on one thread, and with Mesa's default
// threads against ours with its frame split over threads, when it has that.
//
// Names: render/<workload>/<ours|mesa>, and scale.frame/<workload>.<w>x<h>/<side>.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <string>

#include "render_sides.h"
#include "render_workloads.h"

namespace {

std::vector<uint32_t> gTexels;
std::deque<Workload> gWorkloads;

double Minimum(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

// Per frame; report.py turns them into rates with the frame's time.
void Rates(benchmark::State &state, const Workload &w, uint32_t covered) {
    state.counters["primitives"] = w.primitives;
    state.counters["Mpixels"] = w.pixels / 1e6;
    state.counters["covered"] = covered;
}

void RegisterWorkload(const std::string &name, const Workload *w) {
    benchmark::RegisterBenchmark((name + "/ours").c_str(),
                                 [w](benchmark::State &state) {
                                     OurFrame frame{};
                                     if (!OpenOurFrame(frame, w->width, w->height, gTexels)) {
                                         state.SkipWithError("our context cannot be made");
                                         return;
                                     }
                                     PrepareOurs(frame, *w);
                                     for (auto _ : state)
                                         DrawOurs(frame, *w);
                                     Rates(state, *w, CoveredByOurs(frame));
                                     CloseOurFrame(frame);
                                 })
        ->ComputeStatistics("min", Minimum)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/mesa").c_str(),
                                 [w](benchmark::State &state) {
                                     MesaFrame frame{};
                                     if (!OpenMesaFrame(frame, w->width, w->height, gTexels)) {
                                         state.SkipWithError("OSMesa context cannot be made");
                                         return;
                                     }
                                     PrepareMesa(frame, *w);
                                     for (auto _ : state)
                                         DrawMesa(frame, *w);
                                     Rates(state, *w, CoveredByMesa(frame));
                                     CloseMesaFrame(frame);
                                 })
        ->ComputeStatistics("min", Minimum)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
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
        // The renderer has no option yet to split its frame over threads,
        // so both runs draw ours on the calling thread.
        benchmark::AddCustomContext("ours_threads", "1 (no frame split in the renderer yet)");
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
