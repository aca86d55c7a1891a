// Fuzz target of the image path through the driver: any bytes as an image
// file that LoadImage reads, once as a background image and once as a
// texture, with the host's real loader and resampler behind VGLoadImage and
// VGScaleBitmap. Every result is one the loader or the store names, a loaded
// image's pixels are read whole by the background drawing, and nothing is
// left allocated when both are unloaded.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "driver_fuzz_platform.h"
#include "hostsvc.h"
#include "core/driver_records.h"
#include "load_image_results.h"
#include "image_loader.h"

namespace {

// A broken promise names its line before the run stops.
void RequireAt(bool condition, int line) {
    if (condition) return;
    fprintf(stderr, "image_fuzzer.cpp:%d: check failed\n", line);
    abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

constexpr int32_t kImageId = 1;
constexpr int32_t kTextureId = 2;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Channel *channel = FuzzChannel();
    WriteFuzzFile(FuzzImageName, data, size);
    const char *name = FuzzImageName;
    const ImageAttributes attributes = {0.5f, 0.25f, 1.5f, 0x11};

    Viewport viewport = {};
    viewport.channel = channel;
    Require(channel->ops.CreateViewport(&viewport) == ResultOk);
    viewport.ops.SetViewportSize(&viewport, 640, 480);

    int32_t image =
        channel->ops.LoadImage(channel, kImageId, &name, &attributes, ImageKindBackground);
    Require(IsLoadImageResult(image));
    int32_t width = 0;
    int32_t height = 0;
    if (image == ResultOk) {
        Require(channel->ops.GetImageSize(channel, kImageId, &width, &height) == ResultOk);
        Require(width >= 1 && width <= ImageMaxSide && height >= 1 && height <= ImageMaxSide);
        viewport.ops.SetBackgroundImage(&viewport, kImageId);
        viewport.ops.EnableBackgroundImage(&viewport, 1);
        viewport.ops.Clear(&viewport, 1, 1);
    } else {
        Require(channel->ops.GetImageSize(channel, kImageId, &width, &height) == ResultNoSuchImage);
    }

    int32_t texture =
        channel->ops.LoadImage(channel, kTextureId, &name, &attributes, ImageKindTexture);
    Require(IsLoadImageResult(texture));
    // The same bytes decode the same way both times, up to what a texture
    // adds: a file that fails as an image fails as a texture, and one that
    // loads as an image may still be too large for one (the renderer's
    // largest texture side is below the loader's largest image side, and the
    // resampling is charged to the same memory budget) or fail its resampling.
    const bool textureMade = texture == ResultOk || texture == ResultFileFailure;
    if (image == ResultOk)
        Require(textureMade || texture == ImageTooLarge);
    else
        Require(!textureMade);
    if (texture == ResultOk) {
        int32_t textureWidth = 0;
        int32_t textureHeight = 0;
        Require(channel->ops.GetImageSize(channel, kTextureId, &textureWidth, &textureHeight) ==
                ResultOk);
        Require(IsPowerOfTwo(textureWidth) && textureWidth <= width);
        Require(IsPowerOfTwo(textureHeight) && textureHeight <= height);
    }

    channel->ops.UnloadImage(channel, kImageId);
    channel->ops.UnloadImage(channel, kTextureId);
    viewport.ops.DestroyViewport(&viewport);
    Require(VGFirstListItem(&channel->state->images) == nullptr);
    Require(VGFirstListItem(&channel->state->textures) == nullptr);
    return 0;
}
