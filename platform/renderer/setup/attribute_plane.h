// The plane of one attribute over a triangle (Plane in fragment_job.h): its
// steps per pixel in x and y from the attribute's values at the three
// vertices, and its value at the centre of the origin pixel. The reference,
// and the same with the two steps computed in two SSE2 lanes.
#pragma once

#include "pixels/fragment_job.h"
#include "base/sse2_choice.h"

namespace r3d {

// What the planes of one triangle share, in pixels: vertices 1 and 2 less
// vertex 0, twice the signed area, and the origin pixel's centre less
// vertex 0.
struct PlaneBasis {
    double dx0, dx1, dy0, dy1;
    double area;
    double offsetX, offsetY;
};

inline Plane PlaneOfReference(double a0, double a1, double a2, const PlaneBasis &basis) {
    double d1 = a1 - a0, d2 = a2 - a0;
    double perX = (d1 * basis.dy1 - d2 * basis.dy0) / basis.area;
    double perY = (d2 * basis.dx0 - d1 * basis.dx1) / basis.area;
    return {static_cast<float>(a0 + perX * basis.offsetX + perY * basis.offsetY),
            static_cast<float>(perX), static_cast<float>(perY)};
}

#if R3D_SSE2
// The basis with perX's factors in the low lanes and perY's in the high
// ones, made once per triangle.
struct PlaneBasisSse2 {
    __m128d dy1dx0, dy0dx1, area;
    double offsetX, offsetY;
};

[[gnu::always_inline]] inline PlaneBasisSse2 PlaneBasisSse2Of(const PlaneBasis &basis) {
    return {_mm_set_pd(basis.dx0, basis.dy1), _mm_set_pd(basis.dx1, basis.dy0),
            _mm_set1_pd(basis.area), basis.offsetX, basis.offsetY};
}

// PlaneOfReference with perX and perY side by side: the same operations as
// (d1 * dy1 - d2 * dy0) / area and (d2 * dx0 - d1 * dx1) / area each.
[[gnu::always_inline]] inline Plane PlaneOfSse2(double a0, double a1, double a2,
                                                const PlaneBasisSse2 &basis) {
    const __m128d d1d2 = _mm_sub_pd(_mm_set_pd(a2, a1), _mm_set1_pd(a0));
    const __m128d d2d1 = _mm_shuffle_pd(d1d2, d1d2, 1);
    const __m128d per = _mm_div_pd(
        _mm_sub_pd(_mm_mul_pd(d1d2, basis.dy1dx0), _mm_mul_pd(d2d1, basis.dy0dx1)), basis.area);
    const double perX = _mm_cvtsd_f64(per), perY = _mm_cvtsd_f64(_mm_unpackhi_pd(per, per));
    return {static_cast<float>(a0 + perX * basis.offsetX + perY * basis.offsetY),
            static_cast<float>(perX), static_cast<float>(perY)};
}
#endif

} // namespace r3d
