// The entries of a channel's image list and texture list.
#pragma once

#include "driver/core/driver_records.h"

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
    uint16_t filterStateOp;    // state bit 0x4: bilinear filtering
    uint16_t modulateStateOp;  // state bit 0x200000: modulation by the polygon colour
    uint16_t alphaTestStateOp; // state bit 0x4000: the alpha test, on when black was keyed
    int32_t width;             // power of two
    int32_t height;            // power of two
};

} // namespace r3ddrv
