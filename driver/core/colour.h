// Colour conversions shared by every drawing operation: the PackedColour of a
// ColourRGB, and the clamp that text, cursor and background colours get.
#pragma once

#include <stdint.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver_records.h"

namespace r3ddrv {

// trunc(value) toward zero, taken modulo 2^32. Products beyond the 64-bit
// integers (|value| >= 9.2e18) and NaN have no defined conversion; they give 0.
inline uint32_t TruncToWordWide(double value) {
    if (!(value > -9.2e18 && value < 9.2e18)) return 0u;
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

// trunc(c x 255) per channel, formed in double precision, combined in 32-bit
// wrap-around arithmetic; components outside [0, 1] carry into their
// neighbours, as the host expects of unclamped colours.
//
// Unless a component lies far outside [0, 1] its product fits in 32 bits,
// where one SSE2 conversion is the whole answer (the 64-bit conversion is an
// x87 round trip on the 32-bit targets). That conversion answers INT32_MIN
// for whatever does not fit, NaN included, and only those values (and -2^31
// itself, which the wide rule gives back unchanged) take the wide rule.
inline uint32_t TruncToWord(double value) {
    const int32_t narrow = _mm_cvttsd_si32(_mm_set_sd(value));
    if (narrow != INT32_MIN) [[likely]]
        return static_cast<uint32_t>(narrow);
    return TruncToWordWide(value);
}

inline uint32_t ScaleComponent(float component) {
    return TruncToWord(static_cast<double>(component) * 255.0);
}

inline PackedColour PackColour(const ColourRGB &colour, uint32_t alpha) {
    return ScaleComponent(colour.red) + ScaleComponent(colour.green) * 256u +
           ScaleComponent(colour.blue) * 65536u + alpha * 16777216u;
}

inline PackedColour PackOpaque(const ColourRGB &colour) { return PackColour(colour, 255u); }

// Alpha of a polygon: trunc((1 - transparency) x 255).
inline uint32_t AlphaOf(float transparency) {
    return TruncToWord((1.0 - static_cast<double>(transparency)) * 255.0);
}

inline uint32_t BitsOf(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Clamp to [0, 1] on the bit pattern: above 1.0 (read signed) becomes 1.0,
// negative (read unsigned, negative zero excepted) becomes 0.0. NaNs follow
// their sign.
inline float ClampComponent(float value) {
    uint32_t bits = BitsOf(value);
    if (static_cast<int32_t>(bits) > 0x3F800000) return 1.0f;
    if (bits > 0x80000000u) return 0.0f;
    return value;
}

inline ColourRGB ClampColour(const ColourRGB &colour) {
    return ColourRGB{ClampComponent(colour.red), ClampComponent(colour.green),
                     ClampComponent(colour.blue)};
}

} // namespace r3ddrv
