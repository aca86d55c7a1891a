// Bitmaps of 1 and 32 bits per pixel drawn into a context's frame
// (R3dBitmap).
#pragma once

#include <stdint.h>

namespace r3d {

struct Context;

int32_t DrawBitmap(Context &context, int32_t bitsPerPixel, uint32_t width, uint32_t height,
                   int32_t rowBytes, int32_t x, int32_t y, const void *bits);

} // namespace r3d
