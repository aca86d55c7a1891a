// The entries of a channel's image list and texture list.
#pragma once

#include "driver/core/driver_records.h"

namespace r3ddrv {

struct ImageEntry {
    int32_t id;
    char *name; // MMstrdup copy of the host's file name
    ImageAttributes attributes;
    ImageDesc image; // the decoded pixels, owned by the entry
};

struct TextureEntry {
    int32_t id;
    char *name; // MMstrdup copy of the host's file name
    R3dTexture texture;
    uint16_t stateOpBit4;       // 1 enables bilinear filtering, 2 disables it
    uint16_t stateOpBit200000;  // 1 enables modulation, 2 disables it
    uint16_t stateOpBit4000;    // 1 enables the alpha test (the image had black texels)
    int32_t width;              // power of two
    int32_t height;             // power of two
};

} // namespace r3ddrv
