// The two loads behind LoadImage, each under the reload rule (reload_rule.h)
// against its own list: a background image into the image list, a texture
// into the texture list. Results as LoadImage's: 0; 1; 16; or the loader's
// code.
#pragma once

#include "core/image_entries.h"

namespace r3ddrv {

int32_t LoadImageEntry(Channel *channel, int32_t id, const char **nameRef,
                       const ImageAttributes *attributes);
int32_t LoadTextureEntry(Channel *channel, int32_t id, const char **nameRef,
                         const ImageAttributes *attributes);

// The pixel format the store asks the host's loader for: 4 bytes per pixel
// under the channel's masks.
inline void RequestChannelFormat(const Channel *channel, ImageDesc *image) {
    image->bytesPerPixel = 4;
    image->redMask = channel->redMask;
    image->greenMask = channel->greenMask;
    image->blueMask = channel->blueMask;
}

} // namespace r3ddrv
