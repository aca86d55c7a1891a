// Colour conversions shared by every drawing operation: the PackedColour of a
// ColourRGB, and the clamp that text, cursor and background colours get.
#pragma once

#include <string.h>

#include "host_records.h"

// trunc(c x 255) per channel, formed in double precision, combined in 32-bit
// wrap-around arithmetic; components outside [0, 1] carry into their
// neighbours, as the host expects of unclamped colours.
inline uint32_t TruncToWord(double value) {
    // Out-of-range and NaN products have no defined conversion; they give 0.
    if (!(value > -9.2e18 && value < 9.2e18)) return 0u;
    return static_cast<uint32_t>(static_cast<int64_t>(value));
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
