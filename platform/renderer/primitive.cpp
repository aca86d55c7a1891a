// Primitive assembly. Polygons (and triangles and quadrilaterals, which are
// polygons of three and four vertices) are culled by their signed area and
// drawn as fans of triangles; the top-left rule makes the fan's inner edges
// seamless. Everything here works on the caller's array in place: nothing is
// allocated per call.
#include "primitive.h"

#include <atomic>

#include "frame_split.h"
#include "guard_band.h"
#include "line_raster.h"
#include "r3d_result.h"
#include "texture.h"
#include "triangle_raster.h"
#include "vertex_fetch.h"

namespace r3d {
namespace {

struct Plan {
    FrameSplit *split; // null: draw at once
    int32_t queue;     // where the triangles go
    VertexArray array;
    PixelStage stage;
    FragmentJob job;
    ClipRect clip;
    bool gouraud;
    bool cullBack;
};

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

// Draws the triangle now, or queues it when the frame is split over threads.
void EmitTriangle(Plan &plan, const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c) {
    if (plan.split == nullptr) {
        DrawTriangle(a, b, c, plan.clip, plan.stage.rows, plan.job);
        return;
    }
    TriangleSetup setup;
    if (SetUpTriangle(a, b, c, plan.clip, plan.job, setup))
        QueueTriangle(*plan.split, plan.queue, setup, plan.stage.rows, plan.job);
}

void FanTriangle(Plan &plan, const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c) {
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

// A convex polygon of count vertices from first on. Each vertex is fetched
// once for a triangle; colours are converted only where they are drawn:
// every vertex's when the planes interpolate them, the first vertex's when
// it gives the flat colour.
void DrawPolygon(Plan &plan, uint32_t first, uint32_t count) {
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

// One round of a call split over threads: queue k gets polygons
// [first + k * perQueue, first + (k + 1) * perQueue) of the round, and the
// workers take the queues one at a time. A run stops early, at stoppedAt,
// where its queue might not hold the next polygon clipped at worst.
struct SplitRound {
    const Plan *plan;
    uint32_t size;  // vertices per polygon
    uint32_t first; // the round's first polygon
    uint32_t end;   // and the one after its last
    uint32_t perQueue;
    uint32_t worst; // triangles of a polygon clipped at worst
    int32_t queues;
    std::atomic<int32_t> nextQueue;
    uint32_t stoppedAt[kMaxSplitQueues]; // the first polygon of a run not queued
};

void SetUpRuns(void *argument, int32_t) {
    SplitRound &round = *static_cast<SplitRound *>(argument);
    const uint32_t capacity = SplitQueueCapacity(*round.plan->split);
    for (;;) {
        int32_t queue = round.nextQueue.fetch_add(1, std::memory_order_relaxed);
        if (queue >= round.queues) return;
        Plan plan = *round.plan; // the flat colour changes per polygon
        plan.queue = queue;
        uint32_t begin = round.first + static_cast<uint32_t>(queue) * round.perQueue;
        uint32_t end = begin + round.perQueue < round.end ? begin + round.perQueue : round.end;
        const uint32_t count = round.end * round.size;
        uint32_t polygon = begin;
        for (; polygon < end; ++polygon) {
            if (capacity - SplitQueueFill(*plan.split, queue) < round.worst) break;
            PrefetchPolygon(plan.array, polygon * round.size, round.size, count);
            DrawPolygon(plan, polygon * round.size, round.size);
        }
        round.stoppedAt[queue] = polygon;
    }
}

// Below this many triangles in a call the threads would cost more than they
// save: the call is drawn on the calling thread (the same pixels either way).
constexpr uint32_t kSplitMinTriangles = 64;

// Draws the call's polygons over the workers, in one round unless the call
// holds more triangles than the queues or clipping fills a queue; false
// when a polygon clipped at worst could yield more triangles than a queue
// holds.
bool DrawPolygonsSplit(Plan &plan, FrameSplit &split, uint32_t size, uint32_t polygons) {
    // A fan triangle clipped to the guard band becomes a fan of at most
    // kMaxClippedVertices - 2 triangles.
    const uint64_t worst = static_cast<uint64_t>(size - 2) * (kMaxClippedVertices - 2);
    const uint32_t capacity = SplitQueueCapacity(split);
    if (worst > capacity) return false;
    // Polygons a queue takes unclipped, the last one still with room for
    // the worst case; once clipping has cut a run short, as many as fit
    // clipped at worst, so that no run stops again.
    uint32_t fitting = static_cast<uint32_t>((capacity - worst) / (size - 2)) + 1;
    const uint32_t queues = static_cast<uint32_t>(SplitQueueCount(split));
    plan.split = &split;
    SplitRound round;
    for (uint32_t first = 0; first < polygons;) {
        uint32_t left = polygons - first;
        uint32_t perQueue = (left + queues - 1) / queues;
        if (perQueue > fitting) perQueue = fitting;
        uint32_t end = left <= perQueue * queues ? polygons : first + perQueue * queues;
        const int32_t used = static_cast<int32_t>((end - first + perQueue - 1) / perQueue);
        round.plan = &plan;
        round.size = size;
        round.first = first;
        round.end = end;
        round.perQueue = perQueue;
        round.worst = static_cast<uint32_t>(worst);
        round.queues = used;
        round.nextQueue.store(0, std::memory_order_relaxed);
        RunOnEveryWorker(split, SetUpRuns, &round);
        // A run cut short: the runs after it are dropped and set up again
        // in the next rounds from where it stopped, so that every pixel
        // still sees the triangles in the order of the call. Every run
        // queues at least its first polygon, so each round moves on.
        uint32_t next = end;
        for (int32_t queue = 0; queue < used; ++queue) {
            const uint32_t runEnd = first + static_cast<uint32_t>(queue + 1) * perQueue;
            if (round.stoppedAt[queue] < (runEnd < end ? runEnd : end)) {
                next = round.stoppedAt[queue];
                DropQueuesFrom(split, queue + 1);
                fitting = static_cast<uint32_t>(capacity / worst);
                break;
            }
        }
        DrawQueues(split);
        first = next;
    }
    return true;
}

// Draws the segment when it may reach rows [top, bottom): its pixels lie
// within a row of its end points' rows, the snapping to 1/256 pixel taken
// into account.
void DrawSegment(const Plan &plan, FragmentSink &sink, ScreenVertex from, ScreenVertex to,
                 int32_t top, int32_t bottom) {
    const float low = from.y < to.y ? from.y : to.y, high = from.y < to.y ? to.y : from.y;
    if (high < static_cast<float>(top) - 2.0f || low >= static_cast<float>(bottom) + 2.0f) return;
    if (!plan.gouraud) {
        to.red = from.red, to.green = from.green, to.blue = from.blue, to.alpha = from.alpha;
    }
    DrawLine(from, to, plan.clip, sink);
}

// The points or segments of a call, their pixels in rows [top, bottom) of
// the plan's clip (rows outside are cut fragment by fragment, so a band
// gets exactly the pixels the whole call gives it).
void DrawLinesOrPoints(const Plan &plan, int32_t primitive, uint32_t count, int32_t top,
                       int32_t bottom) {
    ClipRect clip = plan.clip;
    if (top > clip.top) clip.top = top;
    if (bottom < clip.bottom) clip.bottom = bottom;
    if (clip.Empty()) return;
    FragmentSink sink;
    sink.shade = plan.stage.fragments;
    sink.job = &plan.job;
    sink.perspective = plan.array.perspective;
    Plan banded = plan;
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

// Points and lines over threads: every band worker walks the whole call and
// draws the pixels of its band's rows.
constexpr uint32_t kSplitMinFragmentVertices = 128;

struct LineRun {
    const Plan *plan;
    int32_t primitive;
    uint32_t count;
};

void DrawLinesInRows(void *argument, int32_t top, int32_t bottom) {
    const LineRun &run = *static_cast<const LineRun *>(argument);
    DrawLinesOrPoints(*run.plan, run.primitive, run.count, top, bottom);
}

} // namespace

bool CountFits(int32_t primitive, uint32_t count) {
    switch (primitive) {
    case R3dPoints: return count >= 1;
    case R3dLineList: return count >= 2 && count % 2 == 0;
    case R3dLineStrip: return count >= 2;
    case R3dTriangle: return count >= 3 && count % 3 == 0;
    case R3dQuad: return count >= 4 && count % 4 == 0;
    case R3dPolygon: return count >= 3;
    default: return false;
    }
}

int32_t DrawPrimitive(Context &context, int32_t primitive, int32_t format, uint32_t count,
                      int32_t stride, const void *vertices) {
    const VertexFormat *vertexFormat = FindVertexFormat(format);
    if (vertexFormat == nullptr) return R3dErrorArgument;
    switch (primitive) {
    case R3dPoints:
    case R3dLineList:
    case R3dLineStrip:
    case R3dTriangle:
    case R3dQuad:
    case R3dPolygon: break;
    default: return R3dErrorArgument;
    }
    if (!CountFits(primitive, count)) return R3dErrorCount;
    if (stride < vertexFormat->size) return R3dErrorStride;

    const RenderState &state = context.state;
    const Texture *texture = nullptr;
    if ((state.bits & R3dBitTexture) != 0 && vertexFormat->hasTexture)
        texture = FindTexture(state.texture);

    Plan plan{};
    plan.array.bytes = static_cast<const uint8_t *>(vertices);
    plan.array.stride = static_cast<size_t>(stride);
    plan.array.format = vertexFormat;
    plan.array.perspective = texture != nullptr && (state.bits & R3dBitPerspective) != 0;
    int32_t checked = CheckVertexArray(plan.array, count);
    if (checked != R3dOk) return checked;

    bool linesOrPoints =
        primitive == R3dPoints || primitive == R3dLineList || primitive == R3dLineStrip;
    plan.gouraud = vertexFormat->hasColour && (state.bits & R3dBitGouraud) != 0;
    plan.cullBack = (state.bits & R3dBitCullBack) != 0;
    plan.clip = DrawingRect(context, !vertexFormat->fixed);

    PipelineKey key{};
    // Lines and points carry their colour in each fragment: flat shading
    // there is a constant colour per segment or point.
    key.gouraud = linesOrPoints ? vertexFormat->hasColour : plan.gouraud;
    key.filter = texture == nullptr                   ? TextureFilter::None
                 : (state.bits & R3dBitBilinear) != 0 ? TextureFilter::Bilinear
                                                      : TextureFilter::Nearest;
    key.perspective = plan.array.perspective;
    key.depth = (state.bits & R3dBitDepth) != 0;
    key.alphaTest = (state.bits & R3dBitAlphaTest) != 0;
    key.modulate = (state.bits & R3dBitModulate) != 0;
    if ((state.bits & R3dBitBlend) == 0)
        key.blend = BlendMode::Off;
    else if (state.sourceBlend == kBlendSourceAlpha &&
             state.destinationBlend == kBlendInverseSourceAlpha)
        key.blend = BlendMode::SourceAlpha;
    else
        key.blend = BlendMode::General;
    const PipelineKey canonical = CanonicalPipeline(key);
    plan.stage = SelectPixelStage(canonical);

    FragmentJob &job = plan.job;
    job.colour = context.drawBuffer;
    job.depth = context.depthBuffer;
    job.pitch = context.width;
    job.flat = RgbaFromPacked(state.drawColour);
    if (texture != nullptr) job.texture = ViewOf(*texture);
    job.depthFunction = state.depthFunction;
    job.alphaReference = state.alphaReference;
    job.sourceBlend = state.sourceBlend;
    job.destinationBlend = state.destinationBlend;
    job.planeUse = PlaneUseOf(canonical);
    if (plan.clip.Empty()) return R3dOk;

    if (linesOrPoints) {
        if (context.split != nullptr && count >= kSplitMinFragmentVertices) {
            LineRun run{&plan, primitive, count};
            RunOverBands(*context.split, DrawLinesInRows, &run);
        } else {
            DrawLinesOrPoints(plan, primitive, count, plan.clip.top, plan.clip.bottom);
        }
        return R3dOk;
    }

    uint32_t size = primitive == R3dTriangle ? 3 : primitive == R3dQuad ? 4 : count;
    const uint32_t polygons = count / size;
    if (context.split != nullptr && polygons * (size - 2) >= kSplitMinTriangles &&
        DrawPolygonsSplit(plan, *context.split, size, polygons))
        return R3dOk;
    for (uint32_t first = 0; first + size <= count; first += size) {
        PrefetchPolygon(plan.array, first, size, count);
        DrawPolygon(plan, first, size);
    }
    return R3dOk;
}

} // namespace r3d
