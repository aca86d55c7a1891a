// A context's render state: the bits of codes 1 and 2 and the values of the
// other state codes, as R3dSetState leaves them (state_codes.h).
#pragma once

#include <stdint.h>

#include "r3d.h"

namespace r3d {

struct RenderState {
    uint32_t bits;
    uint32_t bufferOption; // 0 double-buffered, 1 single-buffered
    uint32_t depthFunction;
    uint32_t sourceBlend;
    uint32_t destinationBlend;
    uint32_t drawColour;  // PackedColour
    uint32_t clearColour; // PackedColour
    uint32_t alphaReference;
    R3dTexture texture;
    int32_t viewportLeft, viewportTop, viewportRight, viewportBottom;
};

} // namespace r3d
