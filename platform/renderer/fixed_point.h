// Sub-pixel positions and the integer helpers of exact scan conversion.
// Vertices are snapped to 1/256 pixel; a pixel centre lies at +128 units.
// The guard band bounds every snapped coordinate so that edge arithmetic
// fits comfortably in 64 bits.
#pragma once

#include <stdint.h>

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
    return CeilDiv(subpixel - kHalfPixel, kSubpixel);
}

} // namespace r3d
