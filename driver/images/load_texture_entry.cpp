// LoadTextureEntry: an image decoded by the host's loader with black keyed
// transparent, resampled to the largest power-of-two size that fits it, and
// uploaded as a rendering-library texture. The entry keeps only the handle.
#include "entry_loads.h"

#include "reload_rule.h"
#include "row_storing.h"
#include "hostsvc.h"
#include "core/state_access.h"

namespace r3ddrv {

namespace {

// The loader is handed the rendering library's largest texture side as the
// largest size the texture may take, so that the project's loader refuses a
// file too large for the renderer from its header, before it decodes; a
// loader that does not look is answered after the load.
constexpr int32_t kLargestTextureSide = R3dMaxTextureSide;

// The largest power of two not above size. A loader that reports success
// for an empty or negative size gives nothing to resample: 0.
int32_t PowerOfTwoSize(int32_t size) {
    if (size < 1) return 0;
    return 1 << VMMSB(static_cast<uint32_t>(size));
}

} // namespace

int32_t LoadTextureEntry(Channel *channel, int32_t id, const char **nameRef,
                         const ImageAttributes *attributes) {
    int32_t result = ResultOk;
    TextureEntry *entry = static_cast<TextureEntry *>(
        StartEntryLoad(channel, id, nameRef, attributes, kTextureList, &result));
    if (entry == nullptr) return result;

    // A texture is decoded into a descriptor of its own, released after the upload.
    ImageDesc decoded = {};
    RequestChannelFormat(channel, &decoded);
    decoded.width = kLargestTextureSide;
    decoded.height = kLargestTextureSide;
    transparentTexelSeen = 0;
    int32_t loaded = ReadNewEntry(channel, id, nameRef, &decoded, StoreTextureRow, kTextureList);
    if (loaded != 0) return loaded;

    // Unlike an image, a texture that cannot be resampled, or that the
    // rendering library cannot make, is a failed load: 16.
    int32_t width = PowerOfTwoSize(decoded.width);
    int32_t height = PowerOfTwoSize(decoded.height);
    bool fits =
        width >= 1 && height >= 1 && width <= kLargestTextureSide && height <= kLargestTextureSide;
    R3dContext context = ContextOf(channel);
    R3dTexture texture = 0;
    if (fits && VGScaleBitmap(width, height, &decoded) == 0) {
        texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, width, height);
    }
    if (texture == 0) {
        DropNewEntry(channel, id, kTextureList);
        MMfree(decoded.pixels);
        return ResultFileFailure;
    }

    entry->texture = texture;
    R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, width, height,
                   decoded.pitch, entry->texture, 0, decoded.pixels);
    MMfree(decoded.pixels);

    FinishEntryLoad(entry, id, nameRef, attributes, kTextureList);
    entry->width = width;
    entry->height = height;
    entry->alphaTestStateOp = transparentTexelSeen == 1 ? R3dEnableBits : R3dDisableBits;
    return ResultOk;
}

} // namespace r3ddrv
