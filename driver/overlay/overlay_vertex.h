// Vertex format 0 of the rendering library, used by every two-dimensional
// drawing: x and y in 16.16 fixed point, z = 0, 12 bytes per vertex.
#pragma once

#include <stdint.h>

#include "r3d.h"

namespace r3ddrv {

struct OverlayVertex {
    int32_t x;
    int32_t y;
    int32_t z;
};
static_assert(sizeof(OverlayVertex) == R3dFormatOverlayBytes, "the overlay format's vertex size");

inline constexpr int32_t OverlayFormat = R3dFormatOverlay;
inline constexpr int32_t OverlayStride = sizeof(OverlayVertex);

// pixel x 65536 as a 32-bit shift; values that do not fit wrap around.
inline int32_t FixedPoint(uint32_t pixel) { return static_cast<int32_t>(pixel << 16); }

inline OverlayVertex OverlayVertexAt(uint32_t x, uint32_t y) {
    return OverlayVertex{FixedPoint(x), FixedPoint(y), 0};
}

} // namespace r3ddrv
