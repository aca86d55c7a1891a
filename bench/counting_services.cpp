// The image calls of the benchmarks' host services: VGLoadImage makes a
// picture of the size its name gives ("256x128"), so the benchmarks load
// textures and backgrounds without image files; the row hand-over is the
// real loader's. The other calls are the service library's own
// (service_exports.cpp), which counts the blocks and list entries it hands
// out.
#include "counting_services.h"

#include <stdio.h>
#include <string.h>

#include "hostsvc.h"
#include "image_loader.h"
#include "service_counts.h"

namespace {

// A pattern with black texels, so textures get their transparent-texel
// states, and colours that vary along both axes.
void MakeRow(int32_t width, int32_t row, uint8_t *rgb) {
    for (int32_t x = 0; x < width; ++x) {
        bool black = ((x / 8) + (row / 8)) % 5 == 0;
        rgb[3 * x + 0] = black ? 0 : static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
        rgb[3 * x + 1] = black ? 0 : static_cast<uint8_t>(row * 255 / 127);
        rgb[3 * x + 2] = black ? 0 : 128;
    }
}

} // namespace

extern "C" {

BENCH_SERVICES_API ServiceAllocations BenchServiceAllocations(void) {
    ServiceCounts counts = ServiceCountsSoFar();
    return ServiceAllocations{counts.memoryBlocks, counts.listEntries};
}

HOSTSVC_API int32_t VGLoadImage(Channel *channel, const char **nameRef, ImageDesc *image,
                                VGRowCallback storeRow) {
    int32_t width = 0;
    int32_t height = 0;
    if (nameRef == nullptr || *nameRef == nullptr || image == nullptr ||
        sscanf(*nameRef, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
        width > 4096 || height > 4096)
        return ImageFileNotFound;
    uint32_t pitch = 4u * static_cast<uint32_t>(width);
    void *pixels = MMmalloc(pitch * static_cast<uint32_t>(height));
    if (pixels == nullptr) return ImageNoMemory;
    image->pixels = pixels;
    image->pitch = static_cast<int32_t>(pitch);
    image->width = width;
    image->height = height;
    static uint8_t rgb[3 * 4096];
    for (int32_t row = 0; row < height; ++row) {
        MakeRow(width, row, rgb);
        storeRow(channel, image, row, rgb, width);
    }
    return ImageServiceOk;
}

HOSTSVC_API int32_t VGScaleBitmap(int32_t width, int32_t height, ImageDesc *image) {
    return ScaleBitmap(width, height, image);
}

} // extern "C"
