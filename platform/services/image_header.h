// The sides an image file declares, read from its header before the decoder
// runs, so that a load can be judged against the texture limit and the
// memory budget without taking a block.
#pragma once

#include <stdint.h>
#include <stdio.h>

struct DeclaredSize {
    int64_t width;
    int64_t height;
};

// True, with the sides, for a PNG, JPEG (baseline, extended or progressive
// frame, 8-bit), BMP or TGA the decoder would take for one, read as the
// decoder reads the header; false when the format or the sides cannot be
// told, which leaves the answer to the decoder. The stream is read from its
// start and left at an unspecified position.
bool ReadDeclaredSize(FILE *file, DeclaredSize *size);
