// UnloadImage: the id leaves both lists, texture first. Viewports bound to a
// released image entry lose the binding before the entry goes, so no
// background reference outlives its entry.
#include "image_store.h"

#include "driver/bindings/host_services.h"
#include "driver/core/state_access.h"
#include "driver/viewports/background.h"

namespace r3ddrv {

int32_t UnloadImage(Channel *channel, int32_t id) {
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
    return ResultOk;
}

} // namespace r3ddrv
