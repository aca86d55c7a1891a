// Primitive assembly: points, line lists and strips, and polygons
// (triangles and quadrilaterals are polygons of three and four vertices),
// culled by their signed area and drawn as fans of triangles, each
// clipped to the guard band where it reaches beyond it. Everything works
// on the caller's array in place: nothing is allocated per call.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "base/clip_rect.h"
#include "pixels/fragment_job.h"
#include "vertex_fetch.h"

namespace r3d {

struct Context;
struct Scene;

// How the primitives of one R3dPrimitive call are drawn, decided once per
// call. Set-up triangles go to a run of a large call when runScene is set
// (setup_runs.h), else to recordTo's scene when that is set, else they are
// drawn at once.
struct PrimitivePlan {
    Scene *runScene;
    int32_t run;
    Context *recordTo;
    VertexArray array;
    PixelStage stage;
    FragmentJob job;
    ClipRect clip;
    bool gouraud;
    bool cullBack;
};

// The convex polygon of count vertices from first on, culled and drawn (or
// queued) as a fan. Sets plan.job.flat when the first vertex gives it.
void DrawPolygon(PrimitivePlan &plan, uint32_t first, uint32_t count);

// Asks for the vertices of the polygon kPolygonsAhead on, triangles and
// quadrilaterals only. The array is read once, in order, but the rows of
// small triangles between two reads evict it, and the hardware prefetcher
// does not follow a stream that slow. Only hints: nothing is read.
constexpr uint32_t kPolygonsAhead = 4;

[[gnu::always_inline]] inline void PrefetchPolygon(const VertexArray &array, uint32_t first,
                                                   uint32_t size, uint32_t count) {
    if (size > 4) return;
    const uint32_t ahead = first + size * kPolygonsAhead;
    if (ahead >= count || count - ahead < size) return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(array.bytes) + ahead * array.stride;
    const uintptr_t last = start + size * array.stride - 1;
    for (uintptr_t line = start; line <= last; line += 64)
        __builtin_prefetch(reinterpret_cast<const void *>(line));
    __builtin_prefetch(reinterpret_cast<const void *>(last));
}

// The call's count vertices as polygons of size vertices each, in order, on
// the calling thread.
void DrawPolygons(PrimitivePlan &plan, uint32_t size, uint32_t count);

// Records the point or line call (with a copy of its vertices) in the
// plan's recordTo context; when it is larger than a whole scene, draws it
// over the context's workers reading the caller's vertices. False, having
// drawn nothing, when neither can be done: the caller draws it at once.
bool RecordLinesOrPoints(const PrimitivePlan &plan, int32_t primitive, uint32_t count);

// The points or segments of a call, their pixels in rows [top, bottom) of
// the plan's clip (rows outside are cut fragment by fragment, so a band
// gets exactly the pixels the whole call gives it).
void DrawLinesOrPoints(const PrimitivePlan &plan, int32_t primitive, uint32_t count, int32_t top,
                       int32_t bottom);

} // namespace r3d
