// Sub-pixel positions and the integer helpers of exact scan conversion.
// Vertices are snapped to 1/256 pixel; a pixel centre lies at +128 units.
// The guard band bounds every snapped coordinate so that edge arithmetic
// fits comfortably in 64 bits.
#pragma once

#include <stdint.h>

#include "sse2_choice.h"

namespace r3d {

constexpr int kSubpixelBits = 8;
constexpr int64_t kSubpixel = int64_t{1} << kSubpixelBits; // units per pixel
constexpr int64_t kHalfPixel = kSubpixel / 2;
// Geometry is clipped in float to [-kGuardBand, kGuardBand] pixels before it
// is snapped; frames are at most 16384 pixels on a side.
constexpr float kGuardBand = 32768.0f;

inline int64_t FloorDiv(int64_t numerator, int64_t denominator) { // denominator > 0
    int64_t quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --quotient;
    return quotient;
}

// FloorDiv for |numerator| < 2^52 and 0 < denominator < 2^52, through one
// double division (far cheaper than a 64-bit integer division): the rounded
// quotient is within one of the true floor, and the remainder corrects it, so
// the result is exact.
inline int64_t FloorDivBounded(int64_t numerator, int64_t denominator, int64_t &remainder) {
    double approximate = static_cast<double>(numerator) / static_cast<double>(denominator);
    int64_t quotient = static_cast<int64_t>(approximate);
    if (static_cast<double>(quotient) > approximate) --quotient;
    remainder = numerator - quotient * denominator;
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    } else if (remainder >= denominator) {
        ++quotient;
        remainder -= denominator;
    }
    return quotient;
}

// FloorDivBounded of two numerators over one denominator, for quotients
// within +-2^30: the reference.
inline void FloorDivBoundedPairReference(int64_t first, int64_t second, int64_t denominator,
                                         int64_t &firstQuotient, int64_t &firstRemainder,
                                         int64_t &secondQuotient, int64_t &secondRemainder) {
    firstQuotient = FloorDivBounded(first, denominator, firstRemainder);
    secondQuotient = FloorDivBounded(second, denominator, secondRemainder);
}

#if R3D_SSE2
// floor() of two doubles in the low two 32-bit lanes, for values whose
// floor fits in 32 bits: truncation, one less where it went above (below
// zero).
[[gnu::always_inline]] inline __m128i FloorPairToInt32(__m128d value) {
    const __m128i truncated = _mm_cvttpd_epi32(value);
    const __m128d above = _mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), value);
    return _mm_add_epi32(truncated,
                         _mm_shuffle_epi32(_mm_castpd_si128(above), _MM_SHUFFLE(3, 3, 2, 0)));
}

// FloorDivBoundedPairReference with the two double divisions in two lanes
// (the same division lane by lane).
inline void FloorDivBoundedPairSse2(int64_t first, int64_t second, int64_t denominator,
                                    int64_t &firstQuotient, int64_t &firstRemainder,
                                    int64_t &secondQuotient, int64_t &secondRemainder) {
    const __m128d approximate =
        _mm_div_pd(_mm_set_pd(static_cast<double>(second), static_cast<double>(first)),
                   _mm_set1_pd(static_cast<double>(denominator)));
    const __m128i truncated = FloorPairToInt32(approximate);
    int64_t quotients[2] = {_mm_cvtsi128_si32(truncated), _mm_cvtsi128_si32(_mm_shuffle_epi32(
                                                              truncated, _MM_SHUFFLE(1, 1, 1, 1)))};
    const int64_t numerators[2] = {first, second};
    int64_t remainders[2];
    for (int lane = 0; lane < 2; ++lane) {
        remainders[lane] = numerators[lane] - quotients[lane] * denominator;
        if (remainders[lane] < 0) {
            --quotients[lane];
            remainders[lane] += denominator;
        } else if (remainders[lane] >= denominator) {
            ++quotients[lane];
            remainders[lane] -= denominator;
        }
    }
    firstQuotient = quotients[0], firstRemainder = remainders[0];
    secondQuotient = quotients[1], secondRemainder = remainders[1];
}
#endif

[[gnu::always_inline]] inline void
FloorDivBoundedPair(int64_t first, int64_t second, int64_t denominator, int64_t &firstQuotient,
                    int64_t &firstRemainder, int64_t &secondQuotient, int64_t &secondRemainder) {
#if R3D_SSE2
    FloorDivBoundedPairSse2(first, second, denominator, firstQuotient, firstRemainder,
                            secondQuotient, secondRemainder);
#else
    FloorDivBoundedPairReference(first, second, denominator, firstQuotient, firstRemainder,
                                 secondQuotient, secondRemainder);
#endif
}

// Floor and ceiling of a sub-pixel coordinate over kSubpixel (arithmetic
// shifts).
constexpr int64_t FloorSubpixel(int64_t subpixel) { return subpixel >> kSubpixelBits; }
constexpr int64_t CeilSubpixel(int64_t subpixel) {
    return (subpixel + kSubpixel - 1) >> kSubpixelBits;
}

inline int64_t CeilDiv(int64_t numerator, int64_t denominator) { // denominator > 0
    return -FloorDiv(-numerator, denominator);
}

// A guard-band coordinate in sub-pixel units, rounded to nearest.
inline int64_t SnapToSubpixel(float pixels) {
    double scaled = static_cast<double>(pixels) * static_cast<double>(kSubpixel) + 0.5;
    int64_t truncated = static_cast<int64_t>(scaled);
    if (static_cast<double>(truncated) > scaled) --truncated;
    return truncated;
}

// SnapToSubpixel of both coordinates of a vertex, which lie in the guard
// band (so the snapped values fit in 32 bits): the reference.
inline void SnapPairToSubpixelReference(float x, float y, int64_t &snappedX, int64_t &snappedY) {
    snappedX = SnapToSubpixel(x);
    snappedY = SnapToSubpixel(y);
}

#if R3D_SSE2
// The same double operations in two lanes.
[[gnu::always_inline]] inline void SnapPairToSubpixelSse2(float x, float y, int64_t &snappedX,
                                                          int64_t &snappedY) {
    const __m128d scaled =
        _mm_add_pd(_mm_mul_pd(_mm_set_pd(static_cast<double>(y), static_cast<double>(x)),
                              _mm_set1_pd(static_cast<double>(kSubpixel))),
                   _mm_set1_pd(0.5));
    const __m128i floors = FloorPairToInt32(scaled);
    snappedX = _mm_cvtsi128_si32(floors);
    snappedY = _mm_cvtsi128_si32(_mm_shuffle_epi32(floors, _MM_SHUFFLE(1, 1, 1, 1)));
}
#endif

[[gnu::always_inline]] inline void SnapPairToSubpixel(float x, float y, int64_t &snappedX,
                                                      int64_t &snappedY) {
#if R3D_SSE2
    SnapPairToSubpixelSse2(x, y, snappedX, snappedY);
#else
    SnapPairToSubpixelReference(x, y, snappedX, snappedY);
#endif
}

// floor(value) as an int for any float: NaN gives 0, huge values saturate at
// +-2^30, which keeps later additions and masks defined.
[[gnu::always_inline]] inline int32_t FloorToInt(float value) {
    constexpr float kLimit = 1073741824.0f;
    if (!(value > -kLimit)) return value != value ? 0 : -(1 << 30);
    if (value >= kLimit) return 1 << 30;
    int32_t truncated = static_cast<int32_t>(value);
    if (static_cast<float>(truncated) > value) --truncated;
    return truncated;
}

// The first row (or column) whose centre lies at or after a sub-pixel
// coordinate.
inline int64_t FirstCentreAtOrAfter(int64_t subpixel) {
    return CeilSubpixel(subpixel - kHalfPixel);
}

} // namespace r3d
