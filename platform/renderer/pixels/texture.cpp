// The process-wide texture table and the three texture calls.
#include "texture.h"

#include <stdlib.h>
#include <string.h>

#include "base/frame_colour.h"
#include "base/handle_table.h"
#include "r3d.h"

namespace r3d {
namespace {

// Owns each Texture from the moment NewTexture inserts it until FreeTexture removes it; callers
// hold only handles, and 0 is the handle of a failed creation.
HandleTable<Texture, 4096> gTextures;

bool IsPowerOfTwoSide(int32_t side) {
    // A power of two has one bit set, so clearing the lowest leaves zero: 64 & 63 is 0, but 96 &
    // 95 is 64. Zero would pass that test, hence side > 0.
    return side > 0 && side <= R3dMaxTextureSide && (side & (side - 1)) == 0;
}

int32_t Log2(int32_t powerOfTwo) {
    int32_t shift = 0;
    while ((1 << shift) < powerOfTwo)
        ++shift;
    return shift;
}

} // namespace

const Texture *FindTexture(R3dTexture handle) { return gTextures.Find(handle); }

R3dTexture NewTexture(int32_t bitsPerPixel, int32_t width, int32_t height) {
    if (bitsPerPixel != R3dColourBitsPerPixel || !IsPowerOfTwoSide(width) ||
        !IsPowerOfTwoSide(height))
        return 0;
    // Both sides are at most 2^13, so the product and its bytes fit 32 bits.
    size_t texelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    Texture *texture = static_cast<Texture *>(calloc(1, sizeof(Texture)));
    if (texture == nullptr) return 0;
    texture->texels = static_cast<uint32_t *>(calloc(texelCount, sizeof(uint32_t)));
    texture->width = width;
    texture->height = height;
    texture->widthShift = Log2(width);
    // Both failures, no texels and no handle, end in the same cleanup; free accepts the null
    // texels.
    R3dTexture handle = texture->texels != nullptr ? gTextures.Insert(texture) : 0;
    if (handle == 0) {
        free(texture->texels);
        free(texture);
    }
    return handle;
}

int32_t LoadTexture(R3dTexture handle, int32_t sourceBits, int32_t textureBits, int32_t width,
                    int32_t height, int32_t pitch, const void *pixels) {
    Texture *texture = gTextures.Find(handle);
    if (texture == nullptr) return R3dErrorTexture;
    if (sourceBits != R3dColourBitsPerPixel || textureBits != R3dColourBitsPerPixel ||
        pixels == nullptr)
        return R3dErrorArgument;
    // The copy below steps by the texture's own widthShift and fills it whole, so another size
    // would write outside texels.
    if (width != texture->width || height != texture->height) return R3dErrorTexture;
    // Rows may be padded but not overlap: a width of 64 needs a pitch of at least 256 bytes.
    if (pitch < width * 4) return R3dErrorSize;
    const uint8_t *source = static_cast<const uint8_t *>(pixels);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *row = source + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint32_t *texels = texture->texels + (static_cast<size_t>(y) << texture->widthShift);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t packed;
            // The pitch need not be a multiple of 4, so a row may be unaligned for a uint32_t
            // read.
            memcpy(&packed, row + static_cast<size_t>(x) * 4, sizeof packed);
            texels[x] = TexelFromPacked(packed);
        }
    }
    return R3dOk;
}

int32_t FreeTexture(R3dTexture handle) {
    Texture *texture = gTextures.Remove(handle);
    if (texture == nullptr) return R3dErrorTexture;
    free(texture->texels);
    free(texture);
    return R3dOk;
}

void MarkTextureQueued(R3dTexture handle, uint32_t contextSlot) {
    // Slot 3 sets bit value 8; contextSlot must stay below 64, the width of the mask.
    if (Texture *texture = gTextures.Find(handle)) texture->queuedBy |= uint64_t{1} << contextSlot;
}

uint64_t TakeTextureQueuedSlots(R3dTexture handle) {
    Texture *texture = gTextures.Find(handle);
    if (texture == nullptr) return 0;
    const uint64_t slots = texture->queuedBy;
    texture->queuedBy = 0;
    return slots;
}

TextureView ViewOf(const Texture &texture) {
    TextureView view;
    view.texels = texture.texels;
    // With power-of-two sides the mask wraps coordinates: at width 256, column 256 becomes 0 and
    // -1 becomes 255.
    view.widthMask = texture.width - 1;
    view.heightMask = texture.height - 1;
    view.widthShift = texture.widthShift;
    view.width = static_cast<float>(texture.width);
    view.height = static_cast<float>(texture.height);
    return view;
}

} // namespace r3d
