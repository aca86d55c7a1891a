// Frames as the host keeps them: 8-bit red, green, blue rows converted from
// whatever ReadFrame delivered (any masks and depth, or palette indices);
// png_file.h writes them out.
#pragma once

#include <stdint.h>

#include "r3ddrv.h"

struct RgbImage {
    int32_t width;
    int32_t height;
    uint8_t *pixels; // width x height x 3 bytes, rows top first; malloc'd
    uint32_t capacity;
};

// Converts frame into image, growing its storage when needed. False when the
// frame is not one this host can read (no pixels, a depth above 4 bytes, a
// pitch shorter than a row, an 8-bit frame without a palette) or memory runs
// out.
bool ConvertFrame(const ImageDesc &frame, RgbImage *image);
void ReleaseRgbImage(RgbImage *image);
