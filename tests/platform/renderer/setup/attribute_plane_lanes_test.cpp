// The attribute planes of triangle set-up with their two steps in SSE2
// lanes against the reference, bit for bit: over triangles from slivers of
// one unit of area to the whole guard band, attributes from colour units to
// the largest floats (whose differences overflow to infinity and NaN), and
// signed zeros.
#include "lane_compare.h"

#include <stdint.h>

#include <vector>

#include "setup/attribute_plane.h"
#include "base/fixed_point.h"

#if R3D_SSE2

namespace {

using r3d::PlaneBasis;
using r3d_test::lanes::Bits;
using r3d_test::lanes::EdgeFloats;
using r3d_test::lanes::Hash;

struct SnappedTriangle {
    int64_t x[3], y[3];
};

// The basis as SetUpPlanes makes it from three snapped vertices.
PlaneBasis BasisOf(const SnappedTriangle &triangle) {
    const double scale = 1.0 / static_cast<double>(r3d::kSubpixel);
    const int64_t area2 = (triangle.x[1] - triangle.x[0]) * (triangle.y[2] - triangle.y[0]) -
                          (triangle.x[2] - triangle.x[0]) * (triangle.y[1] - triangle.y[0]);
    PlaneBasis basis;
    basis.dx0 = static_cast<double>(triangle.x[1] - triangle.x[0]) * scale;
    basis.dx1 = static_cast<double>(triangle.x[2] - triangle.x[0]) * scale;
    basis.dy0 = static_cast<double>(triangle.y[1] - triangle.y[0]) * scale;
    basis.dy1 = static_cast<double>(triangle.y[2] - triangle.y[0]) * scale;
    basis.area = static_cast<double>(area2) * scale * scale;
    basis.offsetX = static_cast<double>(r3d::FloorSubpixel(triangle.x[0])) + 0.5 -
                    static_cast<double>(triangle.x[0]) * scale;
    basis.offsetY = static_cast<double>(r3d::FloorSubpixel(triangle.y[0])) + 0.5 -
                    static_cast<double>(triangle.y[0]) * scale;
    return basis;
}

std::vector<SnappedTriangle> Triangles() {
    const int64_t band = static_cast<int64_t>(r3d::kGuardBand) * r3d::kSubpixel;
    std::vector<SnappedTriangle> triangles = {
        {{0, 1, 0}, {0, 0, 1}},                       // one unit of area
        {{100, 101, 100}, {-7, -7, -6}},              // and negative coordinates
        {{-band, band, -band}, {-band, -band, band}}, // the whole guard band
        {{5, 5 + band, 6}, {3, 4, 3 + band}},         // long slivers
        {{1000, 3000, 1800}, {2000, 2100, 9000}},
    };
    for (uint32_t i = 0; i < 64; ++i) {
        SnappedTriangle triangle;
        for (int k = 0; k < 3; ++k) {
            triangle.x[k] = static_cast<int64_t>(Hash(i * 6 + k) % (2 * band)) - band;
            triangle.y[k] = static_cast<int64_t>(Hash(i * 6 + k + 3) % (2 * band)) - band;
        }
        triangles.push_back(triangle);
    }
    return triangles;
}

bool SameBits(const r3d::Plane &a, const r3d::Plane &b) {
    return Bits(a.atOrigin) == Bits(b.atOrigin) && Bits(a.perX) == Bits(b.perX) &&
           Bits(a.perY) == Bits(b.perY);
}

TEST(AttributePlaneLanes, PlanesInLanesMatchTheReference) {
    std::vector<float> values = EdgeFloats();
    // Attributes as vertices carry them: colour units, depths, coordinates.
    for (uint32_t i = 0; i < 64; ++i) {
        values.push_back(static_cast<float>(Hash(i) % 256u));
        values.push_back(static_cast<float>(Hash(i + 99u) % 1000u) / 999.0f);
        values.push_back(static_cast<float>(static_cast<int32_t>(Hash(i + 7u))) / 1024.0f);
    }
    for (const SnappedTriangle &triangle : Triangles()) {
        const PlaneBasis basis = BasisOf(triangle);
        if (basis.area == 0.0) continue;
        const r3d::PlaneBasisSse2 lanes = r3d::PlaneBasisSse2Of(basis);
        for (size_t i = 0; i < values.size(); ++i) {
            const double a0 = values[i], a1 = values[(i * 7 + 1) % values.size()],
                         a2 = values[(i * 13 + 2) % values.size()];
            const r3d::Plane reference = r3d::PlaneOfReference(a0, a1, a2, basis);
            const r3d::Plane inLanes = r3d::PlaneOfSse2(a0, a1, a2, lanes);
            ASSERT_TRUE(SameBits(inLanes, reference))
                << "attributes " << a0 << ", " << a1 << ", " << a2 << " over (" << triangle.x[0]
                << ", " << triangle.y[0] << "), (" << triangle.x[1] << ", " << triangle.y[1]
                << "), (" << triangle.x[2] << ", " << triangle.y[2] << "): lanes "
                << inLanes.atOrigin << " " << inLanes.perX << " " << inLanes.perY << ", reference "
                << reference.atOrigin << " " << reference.perX << " " << reference.perY;
        }
    }
}

} // namespace

#endif
