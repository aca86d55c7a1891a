// The entries of a channel's image list and texture list.
#pragma once

#include "driver_records.h"

namespace r3ddrv {

// Both entries begin with their image id: closing a channel unloads each
// entry by the id it reads there.
struct ImageEntry {
    int32_t id;
    char *name; // MMstrdup copy of the host's file name
    ImageAttributes attributes;
    ImageDesc image; // the decoded pixels, owned by the entry
};

// The three state operations are R3dEnableBits or R3dDisableBits, sent with
// their bit whenever a polygon is drawn with the texture.
struct TextureEntry {
    int32_t id;
    char *name; // MMstrdup copy of the host's file name
    R3dTexture texture;
    uint16_t filterStateOp;    // R3dBitBilinear
    uint16_t modulateStateOp;  // R3dBitModulate: modulation by the polygon colour
    uint16_t alphaTestStateOp; // R3dBitAlphaTest: on when black was keyed
    int32_t width;             // power of two
    int32_t height;            // power of two
};

} // namespace r3ddrv
