// The row callbacks the image loader calls while it decodes: each stores one
// row of 3-byte red-green-blue pixels as 4-byte pixels of the ImageDesc.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

// Set to 0 at the start of each texture load, to 1 by StoreTextureRow when it
// keys a pure black pixel transparent. One flag for the whole driver: texture
// loads never overlap.
extern int32_t transparentTexelSeen;

// Alpha is always 255.
void StoreImageRow(void *loader, ImageDesc *image, int32_t row, const uint8_t *pixels,
                   int32_t count);
// Alpha is 0 for exact black (0, 0, 0), 255 otherwise.
void StoreTextureRow(void *loader, ImageDesc *image, int32_t row, const uint8_t *pixels,
                     int32_t count);

} // namespace r3ddrv
