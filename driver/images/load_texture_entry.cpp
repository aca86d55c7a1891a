// LoadTextureEntry: an image decoded by the host's loader with black keyed
// transparent, resampled to the largest power-of-two size that fits it, and
// uploaded as a rendering-library texture. The entry keeps only the handle.
#include "entry_loads.h"

#include <string.h>

#include "image_attributes.h"
#include "image_store.h"
#include "row_storing.h"
#include "driver/bindings/host_services.h"
#include "driver/core/ascii_names.h"
#include "driver/core/state_access.h"

namespace r3ddrv {

namespace {

constexpr int32_t kTexelBits = 32;

// The largest power of two not above size. A loader that reports success
// for an empty or negative size gives nothing to resample: 0.
int32_t PowerOfTwoSize(int32_t size) {
    if (size < 1) return 0;
    return 1 << VMMSB(static_cast<uint32_t>(size));
}

void DropNewEntry(ChannelState *state, int32_t id) {
    MMfree(VGDeleteListItem(&state->textures, id));
}

} // namespace

int32_t LoadTextureEntry(Channel *channel, int32_t id, const char **nameRef,
                         const ImageAttributes *attributes) {
    ChannelState *state = StateOf(channel);

    TextureEntry *existing = static_cast<TextureEntry *>(VGFindListItem(&state->textures, id));
    if (existing != nullptr) {
        if (SameNameIgnoringCase(existing->name, *nameRef)) {
            ApplyTextureAttributes(existing, attributes);
            return ResultOk;
        }
        UnloadImage(channel, id);
    }

    TextureEntry *entry = static_cast<TextureEntry *>(
        VGCreateListItem(&state->textures, sizeof(TextureEntry), nullptr, id));
    if (entry == nullptr) return ResultNoMemory;
    memset(entry, 0, sizeof *entry);

    ImageDesc decoded = {};
    RequestChannelFormat(channel, &decoded);
    transparentTexelSeen = 0;

    int32_t loaded = VGLoadImage(channel, nameRef, &decoded, StoreTextureRow);
    if (loaded != 0) {
        DropNewEntry(state, id);
        return loaded;
    }

    int32_t width = PowerOfTwoSize(decoded.width);
    int32_t height = PowerOfTwoSize(decoded.height);
    if (width == 0 || height == 0 || VGScaleBitmap(width, height, &decoded) != 0) {
        DropNewEntry(state, id);
        MMfree(decoded.pixels);
        return ResultFileFailure;
    }

    R3dContext context = state->renderContext;
    entry->texture = R3dNewTexture(context, 0, kTexelBits, width, height);
    R3dLoadTexture(context, kTexelBits, kTexelBits, 0, width, height, decoded.pitch, entry->texture,
                   0, decoded.pixels);
    MMfree(decoded.pixels);

    ApplyTextureAttributes(entry, attributes);
    entry->id = id;
    // A failed copy leaves the entry without a name: the texture stays
    // usable and the next load under the id reads the file again.
    entry->name = MMstrdup(*nameRef);
    entry->width = width;
    entry->height = height;
    entry->stateOpBit4000 = transparentTexelSeen == 1 ? R3dEnableBits : R3dDisableBits;
    return ResultOk;
}

} // namespace r3ddrv
