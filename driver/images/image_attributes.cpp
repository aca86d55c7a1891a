// Applying attributes to entries, and the SetImageAttributes operation.
// Changed angles take effect at a viewport's next placement: backgrounds are
// not refreshed here.
#include "image_attributes.h"

#include "image_store.h"
#include "core/image_lookup.h"
#include "core/state_access.h"
#include "core/wrap_angle.h"

namespace r3ddrv {

namespace {

const ImageAttributes kNoAttributes = {};

} // namespace

// The record is copied whole and the angles are wrapped in the copy, so the host's own record
// stays as it was. An angle of -1.0 is kept as about 5.283.
void ApplyImageAttributes(ImageEntry *entry, const ImageAttributes *attributes) {
    entry->attributes = attributes != nullptr ? *attributes : kNoAttributes;
    entry->attributes.horizontalAngle = WrapAngle(entry->attributes.horizontalAngle);
    entry->attributes.verticalAngle = WrapAngle(entry->attributes.verticalAngle);
}

// The two flags work in opposite senses: with flags 0, filtering is off and modulation is on.
// alphaTestStateOp is left alone, because it follows from the decoded pixels.
void ApplyTextureAttributes(TextureEntry *entry, const ImageAttributes *attributes) {
    int32_t flags = attributes != nullptr ? attributes->flags : 0;
    entry->filterStateOp = (flags & ImageFlagBilinear) != 0 ? R3dEnableBits : R3dDisableBits;
    entry->modulateStateOp = (flags & ImageFlagNoModulation) != 0 ? R3dDisableBits : R3dEnableBits;
}

// One id can name a texture and an image at once, so both lists are searched. An id found in
// neither still gives ResultOk.
int32_t SetImageAttributes(Channel *channel, int32_t id, const ImageAttributes *attributes) {
    ChannelState *state = StateOf(channel);
    TextureEntry *texture = FindTextureEntry(state, id);
    if (texture != nullptr) ApplyTextureAttributes(texture, attributes);
    ImageEntry *image = FindImageEntry(state, id);
    if (image != nullptr) ApplyImageAttributes(image, attributes);
    return ResultOk;
}

} // namespace r3ddrv
