// Decoding one image file into 3-byte red-green-blue rows, with the decoder's
// memory drawn from the host memory service under a cap.
#pragma once

#include <stdint.h>

struct DecodedImage {
    uint8_t *rgb; // width x height x 3 bytes, top row first
    int32_t width;
    int32_t height;
};

// An ImageServiceResult; on success *image holds the pixels until
// ReleaseDecodedImage.
int32_t DecodeImageFile(const char *path, DecodedImage *image);
void ReleaseDecodedImage(DecodedImage *image);
