// Triangle set-up: snapping, the attribute planes and the rows the edge walk
// (triangle_walk.h) covers. A pixel belongs to the triangle when its centre
// lies inside, or on a left edge, or on a horizontal top edge (the top-left
// rule), computed exactly on the snapped vertices.
#include "triangle_raster.h"

#include <utility>

#include "attribute_plane.h"
#include "base/fixed_point.h"

namespace r3d {
namespace {

void SetUpPlanes(const Snapped &v0, const Snapped &v1, const Snapped &v2, int64_t area2,
                 uint32_t use, Interpolants &at) {
    // Snapped coordinates are whole subpixels. Differences are scaled once to reach pixels, and
    // area2, a product of two of them, twice.
    const double scale = 1.0 / static_cast<double>(kSubpixel);
    const double dx0 = static_cast<double>(v1.x - v0.x) * scale;
    const double dx1 = static_cast<double>(v2.x - v0.x) * scale;
    const double dy0 = static_cast<double>(v1.y - v0.y) * scale;
    const double dy1 = static_cast<double>(v2.y - v0.y) * scale;
    const double area = static_cast<double>(area2) * scale * scale;
    // The origin is vertex 0's own pixel, which keeps the offsets within half a pixel: x = 2.25
    // gives origin 2 and offset 2 + 0.5 - 2.25 = 0.25.
    at.originX = static_cast<int32_t>(FloorSubpixel(v0.x));
    at.originY = static_cast<int32_t>(FloorSubpixel(v0.y));
    PlaneBasis basis;
    basis.dx0 = dx0, basis.dx1 = dx1, basis.dy0 = dy0, basis.dy1 = dy1;
    basis.area = area;
    basis.offsetX = static_cast<double>(at.originX) + 0.5 - static_cast<double>(v0.x) * scale;
    basis.offsetY = static_cast<double>(at.originY) + 0.5 - static_cast<double>(v0.y) * scale;
    // Positions come from the snapped corners, attribute values from the vertices they point to.
    const ScreenVertex &a = *v0.vertex, &b = *v1.vertex, &c = *v2.vertex;
#if R3D_SSE2
    const PlaneBasisSse2 lanes = PlaneBasisSse2Of(basis);
    auto plane = [&](float ScreenVertex::*field) {
        return PlaneOfSse2(a.*field, b.*field, c.*field, lanes);
    };
#else
    auto plane = [&](float ScreenVertex::*field) {
        return PlaneOfReference(a.*field, b.*field, c.*field, basis);
    };
#endif
    // Planes that use does not ask for keep whatever the job held before.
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

// Both coordinates of a vertex inside the guard band, snapped.
[[gnu::always_inline]] inline Snapped SnapVertex(const ScreenVertex &vertex) {
    Snapped snapped;
    SnapPairToSubpixel(vertex.x, vertex.y, snapped.x, snapped.y);
    // Only the address is kept, so the vertex must outlive the snapped corner.
    snapped.vertex = &vertex;
    return snapped;
}

} // namespace

bool SetUpTriangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                   const ClipRect &clip, FragmentJob &job, TriangleSetup &setup) {
    Snapped v[3] = {SnapVertex(a), SnapVertex(b), SnapVertex(c)};
    // Either winding is accepted. Zero means the corners fall on one line after snapping, and the
    // planes would divide by it.
    int64_t area2 = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area2 == 0) return false;

    // Sort by y: top, middle, bottom.
    Snapped top = v[0], middle = v[1], bottom = v[2];
    if (middle.y < top.y) std::swap(top, middle);
    if (bottom.y < middle.y) std::swap(middle, bottom);
    if (middle.y < top.y) std::swap(top, middle);

    // Rows run from firstRow up to but not including endRow: a top at y = 1.5 and a bottom at 3.5
    // give rows 1 and 2, so triangles meeting at a horizontal edge do not share a row there.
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

    // The corners go in unsorted because area2 was taken in that order; a sort that swaps an odd
    // number of times would flip the sign of the steps.
    SetUpPlanes(v[0], v[1], v[2], area2, job.planeUse, job.at);
    setup.top = top;
    setup.middle = middle;
    setup.bottom = bottom;
    setup.firstRow = static_cast<int32_t>(firstRow);
    // Held to endRow but not raised to firstRow: with the middle at row 5 and clip.top at 10 it
    // stays 5, below firstRow.
    setup.middleRow = static_cast<int32_t>(middleRow < endRow ? middleRow : endRow);
    setup.endRow = static_cast<int32_t>(endRow);
    // Columns are only passed on, so a triangle wholly beside the clip still returns true.
    setup.left = clip.left;
    setup.right = clip.right;
    // Top (0, 0), middle (0, 256) and bottom (256, 512) give side = 256 * 256 - 0, above zero: the
    // middle is on the left.
    setup.middleOnLeft = side > 0;
    return true;
}

void DrawTriangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                  const ClipRect &clip, RowsFunction rows, FragmentJob &job) {
    TriangleSetup setup;
    // The planes travel in job.at and are overwritten by the next triangle, so rows has to finish
    // with them before it returns.
    if (SetUpTriangle(a, b, c, clip, job, setup)) rows(job, setup, setup.firstRow, setup.endRow);
}

} // namespace r3d
