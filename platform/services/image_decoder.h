// Decoding one image file into 3-byte red-green-blue rows, with the decoder's
// memory drawn from the host memory service within the load's budget
// (image_budget.h), which the caller has started.
#pragma once

#include <stdint.h>
#include <stdio.h>

struct DecodedImage {
    uint8_t *rgb; // width x height x 3 bytes, top row first
    int32_t width;
    int32_t height;
};

// The file decoded from its start (it stays open): an ImageServiceResult;
// on success *image holds the pixels until ReleaseDecodedImage. A block the
// budget refuses makes the answer ImageTooLarge.
int32_t DecodeImageFile(FILE *file, DecodedImage *image);
void ReleaseDecodedImage(DecodedImage *image);
