// ReleaseImageId: the id's texture handed back to the rendering library, its
// image's pixels, and both entries with their names given back to the host's
// memory service.
#include "release_id.h"

#include "hostsvc.h"
#include "core/image_entries.h"
#include "core/state_access.h"
#include "viewports/background.h"

namespace r3ddrv {

void ReleaseImageId(Channel *channel, int32_t id) {
    ChannelState *state = StateOf(channel);

    TextureEntry *texture = static_cast<TextureEntry *>(VGDeleteListItem(&state->textures, id));
    if (texture != nullptr) {
        R3dFreeTexture(state->renderContext, texture->texture);
        MMfree(texture->name);
        MMfree(texture);
    }

    ImageEntry *image = static_cast<ImageEntry *>(VGDeleteListItem(&state->images, id));
    if (image != nullptr) {
        ForgetBackgroundImage(channel, image);
        MMfree(image->image.pixels);
        MMfree(image->name);
        MMfree(image);
    }
}

} // namespace r3ddrv
