// The scene (scene.h): an index of commands (draw function, payload, rows)
// in segments, the calling thread's payloads in one block, the set-up runs'
// payloads in another, and the band loop that draws them.
#include "scene.h"

#include <stdlib.h>

#include <new>

#include "threads/worker_pool.h"
#include "queued_triangle.h"

namespace r3d {
namespace {

// What the calling thread records before the scene is drawn: about 6,000
// set-up triangles, or a few hundred glyphs; the index holds as many
// commands as the payloads leave room for.
constexpr size_t kRecordingBytes = size_t{2} << 20;
constexpr uint32_t kRecordingCommands = 16384;
// The set-up runs of a large call share room for this many triangles.
constexpr uint32_t kRunCommands = 32768;
constexpr size_t kPayloadAlignment = 16;
// The calling thread's segments and the runs of one large call.
constexpr uint32_t kMaxSegments = 4 + kMaxFrameThreads * kSetUpRunsPerThread;

constexpr size_t Aligned(size_t bytes) {
    return (bytes + kPayloadAlignment - 1) & ~(kPayloadAlignment - 1);
}

// A run's triangles lie this far apart in the run block.
constexpr size_t kRunStride = Aligned(sizeof(QueuedTriangle));
constexpr size_t kRunBytes = kRunCommands * kRunStride;

struct CommandRecord {
    CommandRows draw;
    const void *payload;
};

struct RowSpan {
    int32_t first, end;
};

// Commands [begin, end) of the index; a run's may grow up to limit. A run
// holds set-up triangles only, its payloads one after another from base
// (the next at next), so the band loop finds each without the index's
// payload pointer: one load less, on the path that skips from one
// triangle of a band to the next across a large call. The calling thread's
// segment is the last one while nothing else follows it. Each on a cache
// line of its own: the set-up workers bump theirs for every triangle.
struct alignas(64) Segment {
    uint32_t begin, end, limit;
    uint8_t *base; // a run's first triangle; the one at index i lies (i - begin) strides on
    uint64_t work; // a run's, added to the scene's when it closes
    bool run;
};

} // namespace

struct Scene {
    uint8_t *recording; // kRecordingBytes
    size_t recorded;
    uint8_t *runBlock; // kRunBytes, from AddRunRoom on
    size_t runUsed;
    uint32_t firstRun, runCount; // the open runs' segments
    CommandRecord *commands;
    RowSpan *rows; // kept apart: a band skipping commands reads 8 bytes of each
    uint32_t next; // the first free entry of the index
    uint32_t segmentCount;
    Segment segments[kMaxSegments];
    uint64_t work;
};

// Made with new, not calloc: the segments' alignment to cache lines holds
// only in memory aligned as the record asks (calloc gives 16 bytes), and
// without it the set-up workers' counts share lines.
Scene *NewScene() {
    Scene *scene = new (std::nothrow) Scene();
    if (scene == nullptr) return nullptr;
    constexpr size_t entries = kRecordingCommands + kRunCommands;
    scene->recording = static_cast<uint8_t *>(malloc(kRecordingBytes));
    scene->commands = static_cast<CommandRecord *>(malloc(entries * sizeof(CommandRecord)));
    scene->rows = static_cast<RowSpan *>(malloc(entries * sizeof(RowSpan)));
    if (scene->recording == nullptr || scene->commands == nullptr || scene->rows == nullptr) {
        DeleteScene(scene);
        return nullptr;
    }
    return scene;
}

void DeleteScene(Scene *scene) {
    if (scene == nullptr) return;
    free(scene->recording);
    free(scene->runBlock);
    free(scene->commands);
    free(scene->rows);
    delete scene;
}

bool AddRunRoom(Scene &scene) {
    if (scene.runBlock == nullptr) scene.runBlock = static_cast<uint8_t *>(malloc(kRunBytes));
    return scene.runBlock != nullptr;
}

void *RecordCommand(Scene &scene, CommandRows draw, int32_t firstRow, int32_t endRow,
                    size_t payloadBytes, uint64_t work) {
    const size_t at = Aligned(scene.recorded);
    if (scene.next >= kRecordingCommands || at > kRecordingBytes ||
        kRecordingBytes - at < payloadBytes)
        return nullptr;
    Segment *last = scene.segmentCount != 0 ? &scene.segments[scene.segmentCount - 1] : nullptr;
    if (last == nullptr || last->run) {
        if (scene.segmentCount == kMaxSegments) return nullptr;
        last = &scene.segments[scene.segmentCount++];
        *last = {scene.next, scene.next, scene.next, nullptr, 0, false};
    }
    uint8_t *room = scene.recording + at;
    scene.commands[scene.next] = {draw, room};
    scene.rows[scene.next] = {firstRow, endRow};
    last->end = ++scene.next;
    scene.recorded = at + payloadBytes;
    scene.work += work;
    return room;
}

uint32_t SceneCommandCount(const Scene &scene) {
    uint32_t count = 0;
    for (uint32_t s = 0; s < scene.segmentCount; ++s)
        count += scene.segments[s].end - scene.segments[s].begin;
    return count;
}

uint64_t SceneWork(const Scene &scene) { return scene.work; }

void DrawSceneRows(const Scene &scene, int32_t top, int32_t bottom) {
    // The last command of the last segment that holds any.
    uint32_t last = UINT32_MAX;
    for (uint32_t s = scene.segmentCount; s-- > 0;)
        if (scene.segments[s].end != scene.segments[s].begin) {
            last = scene.segments[s].end - 1;
            break;
        }
    const RowSpan *rows = scene.rows;
    for (uint32_t s = 0; s < scene.segmentCount; ++s) {
        const Segment segment = scene.segments[s];
        if (segment.run) {
            for (uint32_t i = segment.begin; i < segment.end; ++i) {
                const RowSpan span = rows[i];
                if (span.first >= bottom || span.end <= top) continue;
                const QueuedTriangle &triangle = *reinterpret_cast<const QueuedTriangle *>(
                    segment.base + (i - segment.begin) * kRunStride);
                triangle.rows(triangle.job, triangle.setup, span.first > top ? span.first : top,
                              span.end < bottom ? span.end : bottom);
            }
            continue;
        }
        for (uint32_t i = segment.begin; i < segment.end; ++i) {
            const RowSpan span = rows[i];
            if (span.first >= bottom || span.end <= top) continue;
            scene.commands[i].draw(scene.commands[i].payload, span.first > top ? span.first : top,
                                   span.end < bottom ? span.end : bottom, i == last);
        }
    }
}

namespace {

struct SceneBands {
    const Scene *scene;
    int32_t shift;
};

void DrawSceneBand(void *argument, int32_t band) {
    const SceneBands &bands = *static_cast<const SceneBands *>(argument);
    DrawSceneRows(*bands.scene, band << bands.shift, (band + 1) << bands.shift);
}

} // namespace

void DrawScene(Scene &scene, WorkerPool *pool, int32_t height, RowGrain grain) {
    if (pool != nullptr) {
        const RowCut cut = CutRows(height, PoolThreads(*pool), grain);
        SceneBands bands{&scene, cut.shift};
        RunItems(*pool, cut.count, DrawSceneBand, &bands);
    } else {
        DrawSceneRows(scene, 0, height);
    }
    scene.next = 0;
    scene.segmentCount = 0;
    scene.recorded = 0;
    scene.runUsed = 0;
    scene.work = 0;
}

uint32_t RunCapacity(const Scene &scene, int32_t count) {
    if (scene.runBlock == nullptr || count <= 0 ||
        scene.segmentCount + static_cast<uint32_t>(count) > kMaxSegments)
        return 0;
    const uint32_t entries = kRecordingCommands + kRunCommands - scene.next;
    const size_t bytes = (kRunBytes - scene.runUsed) / kRunStride;
    const uint32_t fit = entries < bytes ? entries : static_cast<uint32_t>(bytes);
    return fit / static_cast<uint32_t>(count);
}

bool OpenRuns(Scene &scene, int32_t count) {
    const uint32_t each = RunCapacity(scene, count);
    if (each == 0) return false;
    scene.firstRun = scene.segmentCount;
    scene.runCount = static_cast<uint32_t>(count);
    for (int32_t run = 0; run < count; ++run) {
        uint8_t *start = scene.runBlock + scene.runUsed;
        scene.segments[scene.segmentCount++] = {scene.next, scene.next, scene.next + each,
                                                start,      0,          true};
        scene.next += each;
        scene.runUsed += each * kRunStride;
    }
    return true;
}

uint32_t RunRoom(const Scene &scene, int32_t run) {
    const Segment &segment = scene.segments[scene.firstRun + static_cast<uint32_t>(run)];
    return segment.limit - segment.end;
}

QueuedTriangle *RecordTriangleInRun(Scene &scene, int32_t run, int32_t firstRow, int32_t endRow,
                                    uint64_t work) {
    Segment &segment = scene.segments[scene.firstRun + static_cast<uint32_t>(run)];
    if (segment.end == segment.limit) return nullptr;
    auto *room = reinterpret_cast<QueuedTriangle *>(
        segment.base + static_cast<size_t>(segment.end - segment.begin) * kRunStride);
    scene.rows[segment.end] = {firstRow, endRow};
    ++segment.end;
    segment.work += work;
    return room;
}

void CloseRuns(Scene &scene, int32_t kept) {
    for (uint32_t run = 0; run < scene.runCount; ++run) {
        Segment &segment = scene.segments[scene.firstRun + run];
        if (run >= static_cast<uint32_t>(kept))
            segment.end = segment.begin;
        else
            scene.work += segment.work;
        segment.work = 0;
    }
    scene.runCount = 0;
}

} // namespace r3d
