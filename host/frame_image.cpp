// Frame conversion.
#include "frame_image.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Turns a frame of one to four bytes per pixel into packed red, green, blue rows. The frame's
// shape is checked first, then the image's storage is grown if it is too small, and then one of
// three paths fills it: a direct byte swap for the common 32-bit layout, a palette lookup for
// one-byte pixels, or extraction through masks for the rest. Storage is kept between calls, so a
// run of equal frames allocates once, until the image is released.
struct ChannelMask {
    uint32_t mask;
    int32_t shift;
    uint32_t maximum; // the largest value the mask holds, shifted down
};

ChannelMask DescribeMask(uint32_t mask) {
    ChannelMask channel{mask, 0, 0};
    if (mask == 0) return channel;
    // Counts the zero bits below the mask: 0xF800 is shifted 11 times and leaves a maximum of 31.
    // A zero mask must return before this loop, which would never end on it.
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++channel.shift;
    }
    channel.maximum = mask;
    return channel;
}

uint8_t Extract(uint32_t word, const ChannelMask &channel) {
    if (channel.maximum == 0) return 0;
    uint32_t value = (word & channel.mask) >> channel.shift;
    // Scales to 0..255, rounding down: with a maximum of 31, the value 16 gives 4080 / 31 = 131
    // and 31 gives 255. The product is 64-bit because a wide mask would overflow 32 bits.
    return static_cast<uint8_t>((static_cast<uint64_t>(value) * 255u) / channel.maximum);
}

} // namespace

bool ConvertFrame(const ImageDesc &frame, RgbImage *image) {
    int32_t bytes = frame.bytesPerPixel;
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || bytes < 1 ||
        bytes > 4 || frame.pitch < frame.width * bytes)
        return false;
    // An index byte can be as high as 255, so the lookup needs all 256 palette entries.
    if (bytes == 1 && (frame.palette == nullptr || frame.paletteCount < 256)) return false;
    uint64_t needed = static_cast<uint64_t>(frame.width) * static_cast<uint64_t>(frame.height) * 3u;
    if (needed > 0xFFFFFFFFu) return false;
    if (needed > image->capacity) {
        // A failed realloc leaves the old block valid, so the pointer is replaced only after the
        // check and the image keeps its previous frame.
        uint8_t *grown = static_cast<uint8_t *>(realloc(image->pixels, needed));
        if (grown == nullptr) return false;
        image->pixels = grown;
        image->capacity = static_cast<uint32_t>(needed);
    }
    image->width = frame.width;
    image->height = frame.height;
    if (bytes == 4 && frame.redMask == 0x00FF0000u && frame.greenMask == 0x0000FF00u &&
        frame.blueMask == 0x000000FFu) {
        // The renderer's own layout, 0x00RRGGBB words: bytes blue, green, red.
        for (int32_t y = 0; y < frame.height; ++y) {
            const uint8_t *source = static_cast<const uint8_t *>(frame.pixels) +
                                    static_cast<size_t>(y) * static_cast<size_t>(frame.pitch);
            uint8_t *out = image->pixels + static_cast<size_t>(y) * frame.width * 3u;
            for (int32_t x = 0; x < frame.width; ++x, source += 4, out += 3) {
                out[0] = source[2];
                out[1] = source[1];
                out[2] = source[0];
            }
        }
        return true;
    }
    ChannelMask red = DescribeMask(frame.redMask);
    ChannelMask green = DescribeMask(frame.greenMask);
    ChannelMask blue = DescribeMask(frame.blueMask);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t *source = static_cast<const uint8_t *>(frame.pixels) +
                                static_cast<size_t>(y) * static_cast<size_t>(frame.pitch);
        uint8_t *out = image->pixels + static_cast<size_t>(y) * frame.width * 3u;
        for (int32_t x = 0; x < frame.width; ++x, source += bytes, out += 3) {
            if (bytes == 1) {
                memcpy(out, frame.palette + 3u * source[0], 3);
                continue;
            }
            uint32_t word = 0;
            // The lowest byte comes first whatever the host's byte order: bytes 0x34, 0x12 make
            // the word 0x1234.
            for (int32_t b = 0; b < bytes; ++b)
                word |= static_cast<uint32_t>(source[b]) << (8 * b);
            out[0] = Extract(word, red);
            out[1] = Extract(word, green);
            out[2] = Extract(word, blue);
        }
    }
    return true;
}

void ReleaseRgbImage(RgbImage *image) {
    free(image->pixels);
    *image = RgbImage{};
}
