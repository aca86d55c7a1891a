/* The host's own copy of a frame read back from the driver, as 8-bit RGB,
 * so that the driver's blocks can go back at once. */
#ifndef MINIMAL_HOST_RGB_FRAME_H
#define MINIMAL_HOST_RGB_FRAME_H

#include <stddef.h>
#include <stdint.h>

#include "r3ddrv.h"

typedef struct RgbFrame {
    int32_t width;
    int32_t height;
    uint8_t *pixels; /* 3 bytes a pixel, top row first */
    size_t capacity;
} RgbFrame;

/* Converts whatever depth and masks ReadFrame reported; 0 for a frame this
 * host cannot read or when memory runs out. */
int CopyFrameToRgb(const ImageDesc *frame, RgbFrame *rgb);
void ReleaseRgbFrame(RgbFrame *rgb);

#endif
