// Triangle set-up: snapping, the attribute planes and the rows the edge walk
// (triangle_walk.h) covers. A pixel belongs to the triangle when its centre
// lies inside, or on a left edge, or on a horizontal top edge (the top-left
// rule), computed exactly on the snapped vertices.
#include "triangle_raster.h"

#include <utility>

#include "fixed_point.h"

namespace r3d {
namespace {

#if defined(__SSE2__)

// The plane of one attribute: perX and perY side by side in two lanes, the
// same operations as (d1 * dy1 - d2 * dy0) / area and
// (d2 * dx0 - d1 * dx1) / area each.
struct PlaneBasis {
    __m128d dy1dx0, dy0dx1, area;
    double offsetX, offsetY;
};

[[gnu::always_inline]] inline Plane PlaneOf(double a0, double a1, double a2,
                                            const PlaneBasis &basis) {
    const __m128d d1d2 = _mm_sub_pd(_mm_set_pd(a2, a1), _mm_set1_pd(a0));
    const __m128d d2d1 = _mm_shuffle_pd(d1d2, d1d2, 1);
    const __m128d per = _mm_div_pd(
        _mm_sub_pd(_mm_mul_pd(d1d2, basis.dy1dx0), _mm_mul_pd(d2d1, basis.dy0dx1)), basis.area);
    const double perX = _mm_cvtsd_f64(per), perY = _mm_cvtsd_f64(_mm_unpackhi_pd(per, per));
    return {static_cast<float>(a0 + perX * basis.offsetX + perY * basis.offsetY),
            static_cast<float>(perX), static_cast<float>(perY)};
}

#else

struct PlaneBasis {
    double dx[2], dy[2], area;
    double offsetX, offsetY;
};

Plane PlaneOf(double a0, double a1, double a2, const PlaneBasis &basis) {
    double d1 = a1 - a0, d2 = a2 - a0;
    double perX = (d1 * basis.dy[1] - d2 * basis.dy[0]) / basis.area;
    double perY = (d2 * basis.dx[0] - d1 * basis.dx[1]) / basis.area;
    return {static_cast<float>(a0 + perX * basis.offsetX + perY * basis.offsetY),
            static_cast<float>(perX), static_cast<float>(perY)};
}

#endif

void SetUpPlanes(const Snapped &v0, const Snapped &v1, const Snapped &v2, int64_t area2,
                 uint32_t use, Interpolants &at) {
    const double scale = 1.0 / static_cast<double>(kSubpixel);
    const double dx0 = static_cast<double>(v1.x - v0.x) * scale;
    const double dx1 = static_cast<double>(v2.x - v0.x) * scale;
    const double dy0 = static_cast<double>(v1.y - v0.y) * scale;
    const double dy1 = static_cast<double>(v2.y - v0.y) * scale;
    const double area = static_cast<double>(area2) * scale * scale;
    at.originX = static_cast<int32_t>(FloorSubpixel(v0.x));
    at.originY = static_cast<int32_t>(FloorSubpixel(v0.y));
    PlaneBasis basis;
#if defined(__SSE2__)
    basis.dy1dx0 = _mm_set_pd(dx0, dy1);
    basis.dy0dx1 = _mm_set_pd(dx1, dy0);
    basis.area = _mm_set1_pd(area);
#else
    basis.dx[0] = dx0, basis.dx[1] = dx1, basis.dy[0] = dy0, basis.dy[1] = dy1;
    basis.area = area;
#endif
    basis.offsetX = static_cast<double>(at.originX) + 0.5 - static_cast<double>(v0.x) * scale;
    basis.offsetY = static_cast<double>(at.originY) + 0.5 - static_cast<double>(v0.y) * scale;
    const ScreenVertex &a = *v0.vertex, &b = *v1.vertex, &c = *v2.vertex;
    auto plane = [&](float ScreenVertex::*field) {
        return PlaneOf(a.*field, b.*field, c.*field, basis);
    };
    if (use & kUsesColour) {
        at.red = plane(&ScreenVertex::red);
        at.green = plane(&ScreenVertex::green);
        at.blue = plane(&ScreenVertex::blue);
        at.alpha = plane(&ScreenVertex::alpha);
    }
    if (use & kUsesDepth) at.depth = plane(&ScreenVertex::z);
    if (use & kUsesTexture) {
        at.s = plane(&ScreenVertex::s);
        at.t = plane(&ScreenVertex::t);
    }
    if (use & kUsesPerspective) at.q = plane(&ScreenVertex::q);
}

// SnapToSubpixel of both coordinates of a vertex, which lie in the guard
// band (so the snapped values fit in 32 bits): the same double operations
// in two lanes.
[[gnu::always_inline]] inline Snapped SnapVertex(const ScreenVertex &vertex) {
#if defined(__SSE2__)
    const __m128d scaled = _mm_add_pd(
        _mm_mul_pd(_mm_set_pd(static_cast<double>(vertex.y), static_cast<double>(vertex.x)),
                   _mm_set1_pd(static_cast<double>(kSubpixel))),
        _mm_set1_pd(0.5));
    const __m128i truncated = FloorPairToInt32(scaled);
    return {_mm_cvtsi128_si32(truncated),
            _mm_cvtsi128_si32(_mm_shuffle_epi32(truncated, _MM_SHUFFLE(1, 1, 1, 1))), &vertex};
#else
    return {SnapToSubpixel(vertex.x), SnapToSubpixel(vertex.y), &vertex};
#endif
}

} // namespace

bool SetUpTriangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                   const ClipRect &clip, FragmentJob &job, TriangleSetup &setup) {
    Snapped v[3] = {SnapVertex(a), SnapVertex(b), SnapVertex(c)};
    int64_t area2 = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area2 == 0) return false;

    // Sort by y: top, middle, bottom.
    Snapped top = v[0], middle = v[1], bottom = v[2];
    if (middle.y < top.y) std::swap(top, middle);
    if (bottom.y < middle.y) std::swap(middle, bottom);
    if (middle.y < top.y) std::swap(top, middle);

    int64_t firstRow = FirstCentreAtOrAfter(top.y);
    int64_t middleRow = FirstCentreAtOrAfter(middle.y);
    int64_t endRow = FirstCentreAtOrAfter(bottom.y);
    if (firstRow < clip.top) firstRow = clip.top;
    if (endRow > clip.bottom) endRow = clip.bottom;
    if (firstRow >= endRow) return false;

    // Whether the middle vertex lies left of the long edge top-bottom.
    int64_t side =
        (bottom.x - top.x) * (middle.y - top.y) - (middle.x - top.x) * (bottom.y - top.y);
    if (side == 0) return false;

    SetUpPlanes(v[0], v[1], v[2], area2, job.planeUse, job.at);
    setup.top = top;
    setup.middle = middle;
    setup.bottom = bottom;
    setup.firstRow = static_cast<int32_t>(firstRow);
    setup.middleRow = static_cast<int32_t>(middleRow < endRow ? middleRow : endRow);
    setup.endRow = static_cast<int32_t>(endRow);
    setup.left = clip.left;
    setup.right = clip.right;
    setup.middleOnLeft = side > 0;
    return true;
}

void DrawTriangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                  const ClipRect &clip, RowsFunction rows, FragmentJob &job) {
    TriangleSetup setup;
    if (SetUpTriangle(a, b, c, clip, job, setup)) rows(job, setup, setup.firstRow, setup.endRow);
}

} // namespace r3d
