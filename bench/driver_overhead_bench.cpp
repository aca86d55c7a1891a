// Driver overhead per call: each drawing routine called through its slot
// with a host record, into the null rendering library, against the floor
// (the same rendering calls made directly). Before timing, a trace proves
// the floor makes exactly the driver's calls, and a probe counts the
// allocations of each drawing path, which must be none.
//
// Names: overhead/<routine> for the comparison, copyfloor/<routine> for the
// polygon routines against the floor that also copies the vertices, and
// scale.vertices/<routine>.v<n>, scale.string/n<n> for the growth tables;
// each reports driver_ns and floor_ns per call.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "counting_malloc.h"
#include "counting_services.h"
#include "driver_floor.h"
#include "driver_host.h"
#include "null_renderer.h"
#include "paired_timing.h"

namespace {

BenchHost gHost;
std::deque<struct Polygon> gPolygons;
std::deque<FloorPrimitive> gPrimitives;
std::deque<FloorText> gTexts;
std::deque<std::string> gStrings;
MarkerPoint gMarker;
Point2 gTextPosition{8, 400};
Point2 gLineFrom{0, 0};
Point2 gLineTo{639, 479};
FloorShape gLine;
FloorClear gClearPlain, gClearBackground;
int gFailures = 0;

constexpr int32_t kProbeCalls = 1000;
constexpr int32_t kBatchCalls = 256;

uint64_t AllocationsSoFar() {
    ServiceAllocations services = BenchServiceAllocations();
    return HeapAllocationCount() + services.memoryBlocks + services.listEntries;
}

bool SameCalls(const NullTrace &a, const NullTrace &b, std::string *why) {
    if (a.count != b.count) {
        *why =
            "driver made " + std::to_string(a.count) + " calls, floor " + std::to_string(b.count);
        return false;
    }
    for (int32_t i = 0; i < a.count && i < NullTraceCapacity; ++i) {
        if (memcmp(&a.calls[i], &b.calls[i], sizeof(NullCall)) != 0) {
            *why = "call " + std::to_string(i) + " (function " +
                   std::to_string(a.calls[i].function) + ") differs";
            return false;
        }
    }
    return true;
}

// Both sides in one loop, in batches that take turns (which side goes first
// alternates), so that both meet the same machine: the best batch of each
// side over the run is its cost. The driver's allocations are counted over
// a probe of kProbeCalls calls before timing.
template <typename DriverCall, typename FloorCall>
void MeasurePair(benchmark::State &state, DriverCall driverCall, FloorCall floorCall,
                 int32_t calls) {
    using Clock = std::chrono::steady_clock;
    uint64_t before = AllocationsSoFar();
    for (int32_t i = 0; i < kProbeCalls; ++i)
        driverCall();
    uint64_t allocations = AllocationsSoFar() - before;

    double bestDriver = 1e30, bestFloor = 1e30;
    bool driverFirst = true;
    for (auto _ : state) {
        Clock::time_point t0, t1, t2;
        if (driverFirst) {
            t0 = Clock::now();
            for (int32_t i = 0; i < kBatchCalls; ++i)
                driverCall();
            t1 = Clock::now();
            for (int32_t i = 0; i < kBatchCalls; ++i)
                floorCall();
            t2 = Clock::now();
            bestDriver = std::min(bestDriver, std::chrono::duration<double>(t1 - t0).count());
            bestFloor = std::min(bestFloor, std::chrono::duration<double>(t2 - t1).count());
        } else {
            t0 = Clock::now();
            for (int32_t i = 0; i < kBatchCalls; ++i)
                floorCall();
            t1 = Clock::now();
            for (int32_t i = 0; i < kBatchCalls; ++i)
                driverCall();
            t2 = Clock::now();
            bestFloor = std::min(bestFloor, std::chrono::duration<double>(t1 - t0).count());
            bestDriver = std::min(bestDriver, std::chrono::duration<double>(t2 - t1).count());
        }
        driverFirst = !driverFirst;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["driver_ns"] = bestDriver / kBatchCalls * 1e9;
    state.counters["floor_ns"] = bestFloor / kBatchCalls * 1e9;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["calls"] = calls;
}

// Registers one comparison after checking that its two sides make the same
// calls. Each side is a lambda the host loop calls; the driver's reaches the
// routine through the slot, the floor's through a function pointer.
template <typename DriverCall, typename FloorCall>
void Register(const std::string &group, const std::string &name, DriverCall driverCall,
              FloorCall floorCall) {
    static NullTrace driverTrace, floorTrace; // only while checking

    NullRendererTrace(&driverTrace);
    driverCall();
    NullRendererTrace(&floorTrace);
    floorCall();
    NullRendererTrace(nullptr);
    std::string why;
    if (!SameCalls(driverTrace, floorTrace, &why)) {
        fprintf(stderr, "floor check failed for %s/%s: %s\n", group.c_str(), name.c_str(),
                why.c_str());
        ++gFailures;
        return;
    }
    const int32_t calls = driverTrace.count;

    benchmark::RegisterBenchmark((group + "/" + name).c_str(),
                                 [driverCall, floorCall, calls](benchmark::State &state) {
                                     MeasurePair(state, driverCall, floorCall, calls);
                                 })
        ->UseManualTime()
        ->ComputeStatistics("min", MinimumOf);
}

// The slot the host calls and the floor function, each through a pointer
// the compiler cannot see through.
// With withCopy the floor copies the host's vertices into its array before
// the calls, every call, so that the two sides differ only by what the
// driver does beyond the copy every polygon routine must make.
void RegisterPolygon(const std::string &group, const std::string &name, Viewport *viewport,
                     const struct Polygon &polygon, const FloorPrimitive &floor,
                     int32_t (*floorCalls)(const FloorPrimitive &), bool withCopy) {
    const struct Polygon *record = &gPolygons.emplace_back(polygon);
    FloorPrimitive *arguments = &gPrimitives.emplace_back(floor);
    auto driverCall = [viewport, record] {
        benchmark::DoNotOptimize(viewport->ops.DrawPolygon(viewport, record));
    };
    if (withCopy) {
        void (*copy)(FloorPrimitive &, const struct Polygon &) = FloorCopyVertices;
        Register(group, name, driverCall, [floorCalls, copy, arguments, record] {
            copy(*arguments, *record);
            benchmark::DoNotOptimize(floorCalls(*arguments));
        });
    } else {
        Register(group, name, driverCall,
                 [floorCalls, arguments] { benchmark::DoNotOptimize(floorCalls(*arguments)); });
    }
}

struct PolygonRoutine {
    const char *name;
    Viewport BenchHost::*viewport;
    bool textured;
    FloorPrimitive (*build)(Channel *, const struct Polygon &, bool);
    bool smooth;
    int32_t (*floorCalls)(const FloorPrimitive &);
};

const PolygonRoutine kPolygonRoutines[] = {
    {"SolidFlat.plain", &BenchHost::solidFlat, false, FloorSolid, false, FloorSolidFlatPlain},
    {"SolidFlat.textured", &BenchHost::solidFlat, true, FloorSolid, false, FloorSolidFlatTextured},
    {"SolidSmooth.plain", &BenchHost::solidSmooth, false, FloorSolid, true, FloorSolidSmoothPlain},
    {"SolidSmooth.textured", &BenchHost::solidSmooth, true, FloorSolid, true,
     FloorSolidSmoothTextured},
    {"PointsFlat", &BenchHost::pointsFlat, false, FloorPoints, false, FloorPointsFlat},
    {"PointsSmooth", &BenchHost::pointsSmooth, false, FloorPoints, true, FloorPointsSmooth},
    {"WireFlat", &BenchHost::wireFlat, false, FloorWire, false, FloorWireFlat},
    {"WireSmooth", &BenchHost::wireSmooth, false, FloorWire, true, FloorWireSmooth},
};

void RegisterPolygonRoutine(const std::string &group, const PolygonRoutine &routine,
                            int32_t vertexCount, bool withCopy = false) {
    struct Polygon polygon = MakeBenchPolygon(vertexCount, routine.textured);
    FloorPrimitive floor = routine.build(&gHost.channel, polygon, routine.smooth);
    RegisterPolygon(group, std::string(routine.name) + ".v" + std::to_string(vertexCount),
                    &(gHost.*routine.viewport), polygon, floor, routine.floorCalls, withCopy);
}

void RegisterString(const std::string &group, const std::string &name, int32_t length) {
    std::string &text = gStrings.emplace_back(static_cast<size_t>(length), ' ');
    MakeBenchText(text.data(), length);
    const char *chars = text.c_str();
    const FloorText *floor =
        &gTexts.emplace_back(FloorString(&gHost.channel, gTextPosition, chars));
    Channel *channel = &gHost.channel;
    int32_t (*floorCalls)(const FloorText &) = FloorStringCalls;
    Register(
        group, name,
        [channel, chars] {
            benchmark::DoNotOptimize(channel->ops.DrawString(channel, &gTextPosition, chars));
        },
        [floorCalls, floor] { benchmark::DoNotOptimize(floorCalls(*floor)); });
}

void RegisterEverything() {
    for (const PolygonRoutine &routine : kPolygonRoutines)
        for (int32_t count : {3, 4, 16})
            RegisterPolygonRoutine("overhead", routine, count);
    for (const PolygonRoutine &routine : kPolygonRoutines)
        for (int32_t count : {3, 4, 16})
            RegisterPolygonRoutine("copyfloor", routine, count, true);

    gMarker = MakeBenchMarker();
    struct MarkerRoutine {
        const char *name;
        Viewport BenchHost::*viewport;
        int32_t primitive;
    };
    const MarkerRoutine markers[] = {{"MarkerPoints", &BenchHost::pointsFlat, 4},
                                     {"MarkerWire", &BenchHost::wireFlat, 6},
                                     {"MarkerSolid", &BenchHost::solidFlat, 10}};
    for (const MarkerRoutine &marker : markers) {
        Viewport *viewport = &(gHost.*marker.viewport);
        const FloorPrimitive *floor =
            &gPrimitives.emplace_back(FloorMarker(&gHost.channel, gMarker, marker.primitive));
        int32_t (*floorCalls)(const FloorPrimitive &) = FloorMarkerCalls;
        Register(
            "overhead", marker.name,
            [viewport] { benchmark::DoNotOptimize(viewport->ops.DrawPoint(viewport, &gMarker)); },
            [floorCalls, floor] { benchmark::DoNotOptimize(floorCalls(*floor)); });
    }

    RegisterString("overhead", "DrawString.n32", 32);

    Channel *channel = &gHost.channel;
    gLine = FloorLine(channel, gLineFrom, gLineTo);
    int32_t (*lineCalls)(const FloorShape &) = FloorLineCalls;
    Register(
        "overhead", "DrawLine",
        [channel] {
            benchmark::DoNotOptimize(channel->ops.DrawLine(channel, &gLineFrom, &gLineTo));
        },
        [lineCalls] { benchmark::DoNotOptimize(lineCalls(gLine)); });

    int32_t (*clearCalls)(const FloorClear &) = FloorClearCalls;
    Viewport *plain = &gHost.solidFlat;
    gClearPlain = FloorClearing(plain);
    Register(
        "overhead", "Clear", [plain] { benchmark::DoNotOptimize(plain->ops.Clear(plain, 1, 1)); },
        [clearCalls] { benchmark::DoNotOptimize(clearCalls(gClearPlain)); });
    Viewport *background = &gHost.background;
    gClearBackground = FloorClearing(background);
    Register(
        "overhead", "Clear.background",
        [background] { benchmark::DoNotOptimize(background->ops.Clear(background, 1, 1)); },
        [clearCalls] { benchmark::DoNotOptimize(clearCalls(gClearBackground)); });

    // Growth with the work: vertex count and string length.
    const PolygonRoutine &flat = kPolygonRoutines[0];
    const PolygonRoutine &smoothTextured = kPolygonRoutines[3];
    const PolygonRoutine &wire = kPolygonRoutines[7];
    for (int32_t count = 3; count <= 16; ++count) {
        RegisterPolygonRoutine("scale.vertices", flat, count);
        RegisterPolygonRoutine("scale.vertices", smoothTextured, count);
        RegisterPolygonRoutine("scale.vertices", wire, count);
    }
    for (int32_t length : {1, 2, 4, 8, 16, 32, 64, 128, 256}) {
        char name[16];
        snprintf(name, sizeof name, "n%d", length);
        RegisterString("scale.string", name, length);
    }
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!OpenBenchHost(gHost, BENCH_FONT_DIR)) {
        fprintf(stderr, "cannot open the benchmark host (fonts in %s)\n", BENCH_FONT_DIR);
        return 1;
    }
    RegisterEverything();
    if (gFailures != 0) {
        CloseBenchHost(gHost);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseBenchHost(gHost);
    return 0;
}
