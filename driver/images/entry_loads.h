// The two loads behind LoadImage, each with the reload rule against its own
// list: a background image into the image list, a texture into the texture
// list. Results as LoadImage's: 0; 1; 16; or the loader's code.
#pragma once

#include "image_entries.h"

int32_t LoadImageEntry(Channel *channel, int32_t id, const char **nameRef,
                       const ImageAttributes *attributes);
int32_t LoadTextureEntry(Channel *channel, int32_t id, const char **nameRef,
                         const ImageAttributes *attributes);

// The reload test: names equal without regard to ASCII letter case. An entry
// without a name (its copy could not be made) matches no name, so the next
// load under its id reads the file again.
bool SameImageName(const char *stored, const char *requested);

// The pixel format the store asks the host's loader for: 4 bytes per pixel
// under the channel's masks.
inline void RequestChannelFormat(const Channel *channel, ImageDesc *image) {
    image->bytesPerPixel = 4;
    image->redMask = channel->redMask;
    image->greenMask = channel->greenMask;
    image->blueMask = channel->blueMask;
}
