// The image and texture store: the channel operations that load, unload,
// describe and size the channel's background images and textures.
#pragma once

#include "core/image_entries.h"

namespace r3ddrv {

int32_t LoadImage(Channel *channel, int32_t id, const char **nameRef,
                  const ImageAttributes *attributes, int32_t kind);
int32_t UnloadImage(Channel *channel, int32_t id);
int32_t SetImageAttributes(Channel *channel, int32_t id, const ImageAttributes *attributes);
int32_t GetImageSize(Channel *channel, int32_t id, int32_t *width, int32_t *height);

} // namespace r3ddrv
