// LoadImage: kind 0 loads a background image and re-binds the enabled
// viewports' backgrounds, kind 2 loads a texture, every other kind does
// nothing.
#include "image_store.h"

#include "entry_loads.h"
#include "viewports/background.h"

namespace r3ddrv {

int32_t LoadImage(Channel *channel, int32_t id, const char **nameRef,
                  const ImageAttributes *attributes, int32_t kind) {
    if (kind != ImageKindBackground && kind != ImageKindTexture) return ResultOk;
    // Without a name there is nothing to compare, copy or find.
    if (nameRef == nullptr || *nameRef == nullptr) return ResultFileFailure;

    if (kind == ImageKindTexture) return LoadTextureEntry(channel, id, nameRef, attributes);

    int32_t result = LoadImageEntry(channel, id, nameRef, attributes);
    if (result == ResultOk) RefreshBackgrounds(channel);
    return result;
}

} // namespace r3ddrv
