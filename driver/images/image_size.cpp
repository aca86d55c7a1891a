// GetImageSize: an image answers the size of its file, a texture the
// power-of-two size it was uploaded with; the image list is asked first.
#include "image_store.h"

#include "core/image_lookup.h"
#include "core/state_access.h"

namespace r3ddrv {

namespace {

void Answer(int32_t width, int32_t height, int32_t *widthOut, int32_t *heightOut) {
    if (widthOut != nullptr) *widthOut = width;
    if (heightOut != nullptr) *heightOut = height;
}

} // namespace

int32_t GetImageSize(Channel *channel, int32_t id, int32_t *width, int32_t *height) {
    ChannelState *state = StateOf(channel);
    if (const ImageEntry *image = FindImageEntry(state, id)) {
        Answer(image->image.width, image->image.height, width, height);
        return ResultOk;
    }
    if (const TextureEntry *texture = FindTextureEntry(state, id)) {
        Answer(texture->width, texture->height, width, height);
        return ResultOk;
    }
    return ResultNoSuchImage;
}

} // namespace r3ddrv
