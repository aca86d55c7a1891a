/* Frame conversion. One byte a pixel indexes the palette (3 bytes an entry,
 * red first); two to four bytes form a little-endian word that the masks
 * split into red, green and blue. */
#include "rgb_frame.h"

#include <stdlib.h>
#include <string.h>

/* Turns a driver frame of varying depth into tightly packed RGB rows. A frame is first checked for
   usable sizes, then the destination grows if needed, and each pixel is looked up in the palette
   or split by masks. The destination must start zeroed or hold an earlier result, because its
   block is reused between calls. */
static uint8_t Component(uint32_t word, uint32_t mask) {
    uint32_t maximum;
    if (mask == 0) return 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        word >>= 1;
    }
    /* The shifted mask is the largest value the field can hold, so it scales to 255: word 0x8000
       with mask 0xF800 gives 16 of 31, and 16 * 255 / 31 is 131. */
    maximum = mask;
    return (uint8_t)(((uint64_t)(word & mask) * 255u) / maximum);
}

static int Readable(const ImageDesc *frame) {
    const int32_t bytes = frame->bytesPerPixel;
    if (frame->pixels == NULL || frame->width <= 0 || frame->height <= 0) return 0;
    /* Dividing the pitch avoids the overflow that width * bytes could cause. */
    if (bytes < 1 || bytes > 4 || frame->pitch / bytes < frame->width) return 0;
    if (bytes == 1 && (frame->palette == NULL || frame->paletteCount < 256)) return 0;
    return (uint64_t)frame->width * (uint64_t)frame->height * 3u <= 0x7FFFFFFFu;
}

int CopyFrameToRgb(const ImageDesc *frame, RgbFrame *rgb) {
    size_t needed;
    int32_t x, y, b;
    if (!Readable(frame)) return 0;
    needed = (size_t)frame->width * (size_t)frame->height * 3u;
    if (needed > rgb->capacity) {
        uint8_t *grown = (uint8_t *)realloc(rgb->pixels, needed);
        /* A failed realloc leaves the old block in place, still owned by rgb. */
        if (grown == NULL) return 0;
        rgb->pixels = grown;
        rgb->capacity = needed;
    }
    rgb->width = frame->width;
    rgb->height = frame->height;
    for (y = 0; y < frame->height; ++y) {
        const uint8_t *source = (const uint8_t *)frame->pixels + (size_t)y * (size_t)frame->pitch;
        uint8_t *out = rgb->pixels + (size_t)y * (size_t)frame->width * 3u;
        for (x = 0; x < frame->width; ++x, source += frame->bytesPerPixel, out += 3) {
            uint32_t word = 0;
            if (frame->bytesPerPixel == 1) {
                /* An index reaches at most 255, which is why Readable insists on 256 entries. */
                memcpy(out, frame->palette + 3u * source[0], 3);
                continue;
            }
            for (b = 0; b < frame->bytesPerPixel; ++b)
                word |= (uint32_t)source[b] << (8 * b);
            out[0] = Component(word, frame->redMask);
            out[1] = Component(word, frame->greenMask);
            out[2] = Component(word, frame->blueMask);
        }
    }
    return 1;
}

void ReleaseRgbFrame(RgbFrame *rgb) {
    free(rgb->pixels);
    memset(rgb, 0, sizeof *rgb);
}
