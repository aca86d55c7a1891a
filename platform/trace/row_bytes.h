// The bytes a row of pixels uses for its width and bits, the one rule the
// capture, the reader's checks, the replays and diff all read a bitmap's or
// a texture's rows by: whole bytes, a 1-bit row's last byte partly used.
// The caller's row pitch may be longer; the trace keeps only these bytes.
#pragma once

#include <stdint.h>

#include "r3d.h"

namespace r3d::tracefile {

// -1 for a width outside 0 to INT32_MAX (no call can describe one) or a
// depth the renderer's rows lack (R3dPixelBits are all its bitmaps and
// textures have).
constexpr int64_t RowBytesUsed(int64_t width, int64_t bitsPerPixel) {
    if (width < 0 || width > INT32_MAX ||
        (bitsPerPixel != R3dMaskBitsPerPixel && bitsPerPixel != R3dColourBitsPerPixel))
        return -1;
    return (width * bitsPerPixel + 7) / 8;
}

} // namespace r3d::tracefile
