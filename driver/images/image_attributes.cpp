// Applying attributes to entries, and the SetImageAttributes operation.
// Changed angles take effect at a viewport's next placement: backgrounds are
// not refreshed here.
#include "image_attributes.h"

#include "image_store.h"
#include "driver/bindings/host_services.h"
#include "driver/core/channel.h"

namespace {

constexpr int32_t kFlagBilinear = 0x1;
constexpr int32_t kFlagNoModulation = 0x10;

const ImageAttributes kNoAttributes = {};

} // namespace

void ApplyImageAttributes(ImageEntry *entry, const ImageAttributes *attributes) {
    entry->attributes = attributes != nullptr ? *attributes : kNoAttributes;
    entry->attributes.horizontalAngle = WrapAngle(entry->attributes.horizontalAngle);
    entry->attributes.verticalAngle = WrapAngle(entry->attributes.verticalAngle);
}

void ApplyTextureAttributes(TextureEntry *entry, const ImageAttributes *attributes) {
    int32_t flags = attributes != nullptr ? attributes->flags : 0;
    entry->stateOpBit4 = (flags & kFlagBilinear) != 0 ? R3dEnableBits : R3dDisableBits;
    entry->stateOpBit200000 = (flags & kFlagNoModulation) != 0 ? R3dDisableBits : R3dEnableBits;
}

int32_t SetImageAttributes(Channel *channel, int32_t id, const ImageAttributes *attributes) {
    ChannelState *state = StateOf(channel);
    void *texture = VGFindListItem(&state->textures, id);
    if (texture != nullptr)
        ApplyTextureAttributes(static_cast<TextureEntry *>(texture), attributes);
    void *image = VGFindListItem(&state->images, id);
    if (image != nullptr) ApplyImageAttributes(static_cast<ImageEntry *>(image), attributes);
    return ResultOk;
}
