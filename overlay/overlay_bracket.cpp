// The overlay drawing bracket and its one saved pair of state words, shared
// by text, shapes and the cursor: no two bracketed drawings overlap.
#include "overlay_bracket.h"

namespace {

uint32_t gSavedEnabledBits = 0;
uint32_t gSavedDisableWord = 0;

// Blending, Gouraud shading, texturing, alpha test and depth, in this order.
constexpr uint32_t kOverlayOffBits[] = {R3dBitBlend, R3dBitGouraud, R3dBitTexture, R3dBitAlphaTest,
                                        R3dBitDepth};

} // namespace

void BeginOverlayDraw(R3dContext context) {
    gSavedEnabledBits = R3dGetState(context, 1);
    gSavedDisableWord = R3dGetState(context, 2);
    for (uint32_t bit : kOverlayOffBits)
        R3dSetState(context, R3dDisableBits, bit);
}

void EndOverlayDraw(R3dContext context) {
    R3dSetState(context, R3dEnableBits, gSavedEnabledBits);
    R3dSetState(context, R3dDisableBits, gSavedDisableWord);
}
