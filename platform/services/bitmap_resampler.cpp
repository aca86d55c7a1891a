// ScaleBitmap: the host's bitmap resampler, stb_image_resize
// (resample_filter.h) with its default filters (Mitchell when shrinking,
// Catmull-Rom when enlarging) and edges clamped. Colour is weighted by
// alpha, so transparent texels add nothing to their opaque neighbours. A
// bitmap whose alpha is keyed (every texel 0 or 255) stays keyed: each
// resampled texel is made opaque or fully transparent (all four bytes 0) at
// half coverage, so a texel from a transparent region stays exactly
// transparent and one from an opaque region exactly opaque. Working memory
// and the new pixel block come from MMmalloc, and together with the source
// block they are held to the memory budget.
#include "image_loader.h"

#include <stddef.h>

#include "image_budget.h"
#include "resample_filter.h"

namespace {

constexpr uint8_t kCoverageThreshold = 128;

// The byte of a pixel that none of the colour masks covers holds alpha; the
// driver's masks leave byte 3.
int AlphaByteOf(const ImageDesc &image) {
    uint32_t colour = image.redMask | image.greenMask | image.blueMask;
    int alpha = -1;
    for (int byte = 0; byte < 4; ++byte) {
        if (((colour >> (8 * byte)) & 0xFFu) != 0) continue;
        if (alpha >= 0) return 3; // more than one free byte: masks say nothing
        alpha = byte;
    }
    return alpha >= 0 ? alpha : 3;
}

bool IsAlphaKeyed(const ImageDesc &image, int alphaByte) {
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t *pixel = static_cast<const uint8_t *>(image.pixels) +
                               static_cast<size_t>(y) * static_cast<uint32_t>(image.pitch);
        for (int32_t x = 0; x < image.width; ++x, pixel += 4) {
            uint8_t alpha = pixel[alphaByte];
            if (alpha != 0 && alpha != 255) return false;
        }
    }
    return true;
}

void KeyAlpha(uint8_t *pixels, size_t count, int alphaByte) {
    for (size_t i = 0; i < count; ++i, pixels += 4) {
        if (pixels[alphaByte] >= kCoverageThreshold) {
            pixels[alphaByte] = 255;
        } else {
            pixels[0] = pixels[1] = pixels[2] = pixels[3] = 0;
        }
    }
}

bool IsUsableSize(int32_t width, int32_t height) {
    return width >= 1 && height >= 1 && width <= ImageMaxSide && height <= ImageMaxSide;
}

uint64_t PixelBlockBytes(int32_t width, int32_t height) {
    return uint64_t{4} * static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
}

} // namespace

uint64_t ResampleMemoryBytes(int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                             int32_t height) {
    if (!IsUsableSize(sourceWidth, sourceHeight) || !IsUsableSize(width, height)) return 0;
    return PixelBlockBytes(width, height) +
           FilterWorkingBytes(sourceWidth, sourceHeight, width, height);
}

int32_t ScaleBitmap(int32_t width, int32_t height, ImageDesc *image) {
    if (image == nullptr || image->pixels == nullptr || image->bytesPerPixel != 4) {
        return ImageBadRequest;
    }
    if (!IsUsableSize(width, height) || !IsUsableSize(image->width, image->height) ||
        image->pitch < image->width * 4) {
        return ImageBadRequest;
    }

    // The source block stays live throughout; the new block and the
    // working memory are judged whole before either is taken.
    StartBudget();
    uint64_t source = static_cast<uint64_t>(static_cast<uint32_t>(image->pitch)) *
                      static_cast<uint32_t>(image->height);
    if (!ChargeBudget(source) ||
        BudgetBytesLive() + ResampleMemoryBytes(image->width, image->height, width, height) >
            ImageMemoryBudget()) {
        return ImageTooLarge;
    }

    int alphaByte = AlphaByteOf(*image);
    bool keyed = IsAlphaKeyed(*image, alphaByte);

    uint32_t pitch = static_cast<uint32_t>(width) * 4;
    if (!ChargeBudget(uint64_t{pitch} * static_cast<uint32_t>(height))) return ImageTooLarge;
    uint8_t *scaled = static_cast<uint8_t *>(MMmalloc(pitch * static_cast<uint32_t>(height)));
    if (scaled == nullptr) return ImageNoMemory;

    bool resized =
        FilterResize(static_cast<const uint8_t *>(image->pixels), image->width, image->height,
                     image->pitch, scaled, width, height, static_cast<int32_t>(pitch), alphaByte);
    if (!resized) {
        // Its only failure with sound arguments: no working memory.
        MMfree(scaled);
        return BudgetWasPassed() ? ImageTooLarge : ImageNoMemory;
    }
    if (keyed)
        KeyAlpha(scaled, static_cast<size_t>(width) * static_cast<uint32_t>(height), alphaByte);

    MMfree(image->pixels);
    image->pixels = scaled;
    image->pitch = static_cast<int32_t>(pitch);
    image->width = width;
    image->height = height;
    return ImageServiceOk;
}
