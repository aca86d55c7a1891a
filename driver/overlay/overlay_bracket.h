// The bracket around every two-dimensional drawing: saves the two state
// words, switches blending, shading, texturing, alpha test and depth off,
// and puts the words back afterwards. One saved pair for the whole driver,
// shared by text, shapes and the cursor: no two bracketed drawings overlap.
// Inline, since it is most of what a short drawing does.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

struct OverlaySavedStates {
    uint32_t enabledBits; // R3dGetState(context, R3dEnableBits)
    uint32_t disableWord; // R3dGetState(context, R3dDisableBits), taken back by code 2
};

inline OverlaySavedStates gOverlaySavedStates{};

inline void BeginOverlayDraw(R3dContext context) {
    gOverlaySavedStates.enabledBits = R3dGetState(context, R3dEnableBits);
    gOverlaySavedStates.disableWord = R3dGetState(context, R3dDisableBits);
    R3dSetState(context, R3dDisableBits, R3dBitBlend);
    R3dSetState(context, R3dDisableBits, R3dBitGouraud);
    R3dSetState(context, R3dDisableBits, R3dBitTexture);
    R3dSetState(context, R3dDisableBits, R3dBitAlphaTest);
    R3dSetState(context, R3dDisableBits, R3dBitDepth);
}

inline void EndOverlayDraw(R3dContext context) {
    R3dSetState(context, R3dEnableBits, gOverlaySavedStates.enabledBits);
    R3dSetState(context, R3dDisableBits, gOverlaySavedStates.disableWord);
}

} // namespace r3ddrv
