// Colour words and their conversions. The colour buffer holds 0x00RRGGBB;
// colours given to the library arrive as PackedColour (red in the low byte,
// alpha in the high byte) or as floats in [0, 1]. Textures keep 0xAARRGGBB.
#pragma once

#include <stdint.h>

namespace r3d {

struct Rgba8 {
    uint32_t red, green, blue, alpha;
};

inline uint32_t FrameWord(uint32_t red, uint32_t green, uint32_t blue) {
    return (red << 16) | (green << 8) | blue;
}

inline uint32_t FrameWordFromPacked(uint32_t packed) {
    return ((packed & 0xFFu) << 16) | (packed & 0xFF00u) | ((packed >> 16) & 0xFFu);
}

// PackedColour to the texel layout 0xAARRGGBB.
inline uint32_t TexelFromPacked(uint32_t packed) {
    return (packed & 0xFF00FF00u) | ((packed & 0xFFu) << 16) | ((packed >> 16) & 0xFFu);
}

inline Rgba8 RgbaFromPacked(uint32_t packed) {
    return {packed & 0xFFu, (packed >> 8) & 0xFFu, (packed >> 16) & 0xFFu, packed >> 24};
}

// x * y / 255 rounded to nearest, for x, y in [0, 255].
inline uint32_t Multiply255(uint32_t x, uint32_t y) {
    uint32_t product = x * y + 128u;
    return (product + (product >> 8)) >> 8;
}

// A float colour component in [0, 1] (NaN and out-of-range values clamped)
// as 0..255 in float, the unit the interpolators work in.
inline float ComponentUnits(float component) {
    if (!(component > 0.0f)) return 0.0f;
    if (component >= 1.0f) return 255.0f;
    return component * 255.0f;
}

// 0..255 float (already clamped) rounded to the nearest integer.
inline uint32_t RoundUnits(float units) { return static_cast<uint32_t>(units + 0.5f); }

} // namespace r3d
