// A channel's image and texture entries found by image id: the lookup the
// store and every subsystem that reads its entries share, so that none of
// them needs the store itself.
#pragma once

#include "hostsvc.h"
#include "image_entries.h"

namespace r3ddrv {

inline ImageEntry *FindImageEntry(ChannelState *state, int32_t id) {
    return static_cast<ImageEntry *>(VGFindListItem(&state->images, id));
}

inline TextureEntry *FindTextureEntry(ChannelState *state, int32_t id) {
    return static_cast<TextureEntry *>(VGFindListItem(&state->textures, id));
}

} // namespace r3ddrv
