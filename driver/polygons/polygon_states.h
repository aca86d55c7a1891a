// The states a polygon sends before its primitive, shared by the solid and
// wireframe routines: the flat colour with the polygon's alpha, and the
// blending bit chosen by the transparency test.
#pragma once

#include "core/colour.h"
#include "core/driver_records.h"

namespace r3ddrv {

// The single-precision value nearest 1/255. Comparing bit patterns read as
// signed ints orders every non-NaN float as the float comparison would, and
// puts every negative value (negative zero included) below it.
inline constexpr int32_t TransparencyThresholdBits = 0x3B808081;

inline bool IsTransparent(float transparency) {
    return static_cast<int32_t>(BitsOf(transparency)) >= TransparencyThresholdBits;
}

inline void SendTransparency(R3dContext context, float transparency) {
    R3dSetState(context, IsTransparent(transparency) ? R3dEnableBits : R3dDisableBits, R3dBitBlend);
}

// State 50 for the flat routines: the polygon's colour with
// alpha = trunc((1 - transparency) x 255).
inline void SendFlatColour(R3dContext context, const struct Polygon *polygon) {
    R3dSetState(context, R3dDrawColour,
                PackColour(polygon->colour, AlphaOf(polygon->transparency)));
}

} // namespace r3ddrv
