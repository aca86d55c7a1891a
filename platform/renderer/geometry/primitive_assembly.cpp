// Primitive assembly (primitive_assembly.h). The top-left rule of the
// triangle set-up makes a fan's inner edges seamless.
#include "primitive_assembly.h"

#include <string.h>

#include "guard_band.h"
#include "queue/context_scene.h"
#include "queue/queued_triangle.h"
#include "setup/line_raster.h"
#include "setup/triangle_raster.h"

namespace r3d {
namespace {

Rgba8 FlatOf(const ScreenVertex &vertex) {
    return {RoundUnits(vertex.red), RoundUnits(vertex.green), RoundUnits(vertex.blue),
            RoundUnits(vertex.alpha)};
}

bool OutsideClip(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                 const ClipRect &clip) {
    auto below = [](float p, float q, float r, float bound) {
        return p < bound && q < bound && r < bound;
    };
    auto above = [](float p, float q, float r, float bound) {
        return p > bound && q > bound && r > bound;
    };
    return below(a.x, b.x, c.x, static_cast<float>(clip.left)) ||
           above(a.x, b.x, c.x, static_cast<float>(clip.right)) ||
           below(a.y, b.y, c.y, static_cast<float>(clip.top)) ||
           above(a.y, b.y, c.y, static_cast<float>(clip.bottom));
}

void RecordTriangle(PrimitivePlan &plan, const TriangleSetup &setup) {
    // A run always has room (its worker checks before each polygon); the
    // context's scene is missing only when it could not be made, and then
    // the triangle is drawn at once, in order.
    QueuedTriangle *triangle =
        plan.runScene != nullptr ? RecordTriangleInRun(*plan.runScene, plan.run, setup.firstRow,
                                                       setup.endRow, TriangleWork(setup))
                                 : static_cast<QueuedTriangle *>(QueueCommand(
                                       *plan.recordTo, DrawQueuedTriangle, setup.firstRow,
                                       setup.endRow, sizeof(QueuedTriangle), TriangleWork(setup)));
    if (triangle == nullptr) {
        plan.stage.rows(plan.job, setup, setup.firstRow, setup.endRow);
        return;
    }
    triangle->setup = setup;
    triangle->rows = plan.stage.rows;
    triangle->job = plan.job;
}

// Draws the triangle now, or records it for the scene.
void EmitTriangle(PrimitivePlan &plan, const ScreenVertex &a, const ScreenVertex &b,
                  const ScreenVertex &c) {
    if (plan.runScene == nullptr && plan.recordTo == nullptr) {
        DrawTriangle(a, b, c, plan.clip, plan.stage.rows, plan.job);
        return;
    }
    TriangleSetup setup;
    if (SetUpTriangle(a, b, c, plan.clip, plan.job, setup)) RecordTriangle(plan, setup);
}

void FanTriangle(PrimitivePlan &plan, const ScreenVertex &a, const ScreenVertex &b,
                 const ScreenVertex &c) {
    if (OutsideClip(a, b, c, plan.clip)) return;
    if (InsideGuardBand(a) && InsideGuardBand(b) && InsideGuardBand(c)) {
        EmitTriangle(plan, a, b, c);
        return;
    }
    const ScreenVertex corners[3] = {a, b, c};
    ScreenVertex clipped[kMaxClippedVertices];
    int count = ClipToGuardBand(corners, 3, clipped);
    for (int i = 1; i + 1 < count; ++i)
        EmitTriangle(plan, clipped[0], clipped[i], clipped[i + 1]);
}

// Twice the signed area in window pixels, y down: positive clockwise; the
// terms summed from the edge of the last vertex to the first on.
double TwiceArea(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c) {
    double area = 0.0;
    area += static_cast<double>(c.x) * a.y - static_cast<double>(a.x) * c.y;
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    area += static_cast<double>(b.x) * c.y - static_cast<double>(c.x) * b.y;
    return area;
}

// Draws the segment when it may reach rows [top, bottom): its pixels lie
// within a row of its end points' rows, the snapping to 1/256 pixel taken
// into account.
void DrawSegment(const PrimitivePlan &plan, FragmentSink &sink, ScreenVertex from, ScreenVertex to,
                 int32_t top, int32_t bottom) {
    const float low = from.y < to.y ? from.y : to.y, high = from.y < to.y ? to.y : from.y;
    if (high < static_cast<float>(top) - 2.0f || low >= static_cast<float>(bottom) + 2.0f) return;
    if (!plan.gouraud) {
        to.red = from.red, to.green = from.green, to.blue = from.blue, to.alpha = from.alpha;
    }
    DrawLine(from, to, plan.clip, sink);
}

} // namespace

// Each vertex is fetched once for a triangle; colours are converted only
// where they are drawn: every vertex's when the planes interpolate them,
// the first vertex's when it gives the flat colour.
void DrawPolygon(PrimitivePlan &plan, uint32_t first, uint32_t count) {
    const bool colours = (plan.job.planeUse & kUsesColour) != 0;
    // Vertex colours drawn flat take the first vertex's; formats without
    // colour keep the drawing colour.
    const bool flatFromPivot = !plan.gouraud && plan.array.format->hasColour;
    if (count == 3) {
        const ScreenVertex a = FetchVertex(plan.array, first, colours || flatFromPivot);
        const ScreenVertex b = FetchVertex(plan.array, first + 1, colours);
        const ScreenVertex c = FetchVertex(plan.array, first + 2, colours);
        const double area = TwiceArea(a, b, c);
        if (area == 0.0 || (plan.cullBack && area < 0.0)) return;
        if (flatFromPivot) plan.job.flat = FlatOf(a);
        FanTriangle(plan, a, b, c);
        return;
    }
    double area = 0.0;
    ScreenVertex previous = FetchVertex(plan.array, first + count - 1, false);
    for (uint32_t i = 0; i < count; ++i) {
        ScreenVertex current = FetchVertex(plan.array, first + i, false);
        area += static_cast<double>(previous.x) * current.y -
                static_cast<double>(current.x) * previous.y;
        previous = current;
    }
    if (area == 0.0 || (plan.cullBack && area < 0.0)) return;
    ScreenVertex pivot = FetchVertex(plan.array, first, colours || flatFromPivot);
    if (flatFromPivot) plan.job.flat = FlatOf(pivot);
    ScreenVertex second = FetchVertex(plan.array, first + 1, colours);
    for (uint32_t i = 2; i < count; ++i) {
        ScreenVertex third = FetchVertex(plan.array, first + i, colours);
        FanTriangle(plan, pivot, second, third);
        second = third;
    }
}

void DrawPolygons(PrimitivePlan &plan, uint32_t size, uint32_t count) {
    for (uint32_t first = 0; first + size <= count; first += size) {
        PrefetchPolygon(plan.array, first, size, count);
        DrawPolygon(plan, first, size);
    }
}

void DrawLinesOrPoints(const PrimitivePlan &plan, int32_t primitive, uint32_t count, int32_t top,
                       int32_t bottom) {
    ClipRect clip = plan.clip;
    if (top > clip.top) clip.top = top;
    if (bottom < clip.bottom) clip.bottom = bottom;
    if (clip.Empty()) return;
    FragmentSink sink;
    sink.shade = plan.stage.fragments;
    sink.job = &plan.job;
    sink.perspective = plan.array.perspective;
    PrimitivePlan banded = plan;
    banded.clip = clip;
    if (primitive == R3dPoints) {
        for (uint32_t i = 0; i < count; ++i)
            DrawPoint(FetchVertex(plan.array, i), clip, sink);
    } else if (primitive == R3dLineList) {
        for (uint32_t i = 0; i + 1 < count; i += 2)
            DrawSegment(banded, sink, FetchVertex(plan.array, i), FetchVertex(plan.array, i + 1),
                        clip.top, clip.bottom);
    } else {
        ScreenVertex from = FetchVertex(plan.array, 0);
        for (uint32_t i = 1; i < count; ++i) {
            ScreenVertex to = FetchVertex(plan.array, i);
            DrawSegment(banded, sink, from, to, clip.top, clip.bottom);
            from = to;
        }
    }
    sink.Flush();
}

namespace {

// A recorded point or line call: its plan, then its vertices packed at the
// format's size (or, for one drawn over the workers at once, the caller's
// array in place).
struct RecordedLines {
    PrimitivePlan plan;
    int32_t primitive;
    uint32_t count;
};

void DrawRecordedLines(const void *payload, int32_t top, int32_t bottom, bool) {
    const RecordedLines &lines = *static_cast<const RecordedLines *>(payload);
    DrawLinesOrPoints(lines.plan, lines.primitive, lines.count, top, bottom);
}

// A line's pixels are not counted ahead; a rough share per vertex.
constexpr uint64_t kWorkPerLineVertex = 16;

} // namespace

bool RecordLinesOrPoints(const PrimitivePlan &plan, int32_t primitive, uint32_t count) {
    Context &context = *plan.recordTo;
    const size_t vertexBytes = static_cast<size_t>(plan.array.format->size);
    const size_t bytes = sizeof(RecordedLines) + vertexBytes * count;
    const uint64_t work = uint64_t{count} * kWorkPerLineVertex;
    if (void *room = QueueCommand(context, DrawRecordedLines, plan.clip.top, plan.clip.bottom,
                                  bytes, work)) {
        RecordedLines &lines = *static_cast<RecordedLines *>(room);
        uint8_t *copy = static_cast<uint8_t *>(room) + sizeof(RecordedLines);
        for (uint32_t i = 0; i < count; ++i)
            memcpy(copy + i * vertexBytes, plan.array.bytes + i * plan.array.stride, vertexBytes);
        lines.plan = plan;
        lines.plan.array.bytes = copy;
        lines.plan.array.stride = vertexBytes;
        lines.primitive = primitive;
        lines.count = count;
        return true;
    }
    // Every band's worker walks the whole call and draws the pixels of its
    // band's rows.
    const RecordedLines inPlace{plan, primitive, count};
    return DrawOverWorkers(context, DrawRecordedLines, plan.clip.top, plan.clip.bottom, &inPlace,
                           sizeof(inPlace), work, RowGrain::Bands);
}

} // namespace r3d
