// Textures: one table for the whole process, so a texture outlives the
// context it was made on; power-of-two sizes; texels kept as 0xAARRGGBB.
// Nearest and bilinear sampling with repeat.
#pragma once

#include <stdint.h>

#include "r3d.h"
#include "base/fixed_point.h"
#include "fragment_job.h"

namespace r3d {

struct Texture {
    int32_t width, height, widthShift;
    uint32_t *texels;
    uint64_t queuedBy; // context slots whose deferred commands may read it
};

const Texture *FindTexture(R3dTexture handle);
// 0 for a size that is not a power of two in [1, R3dMaxTextureSide], another
// bits per pixel than R3dColourBitsPerPixel, a full table or no memory.
R3dTexture NewTexture(int32_t bitsPerPixel, int32_t width, int32_t height);
int32_t LoadTexture(R3dTexture handle, int32_t sourceBits, int32_t textureBits, int32_t width,
                    int32_t height, int32_t pitch, const void *pixels);
int32_t FreeTexture(R3dTexture handle);

// The context slots with deferred commands that may read the texture: one is
// marked when a command reading it is queued; taking them clears the marks.
void MarkTextureQueued(R3dTexture handle, uint32_t contextSlot);
uint64_t TakeTextureQueuedSlots(R3dTexture handle);

TextureView ViewOf(const Texture &texture);

[[gnu::always_inline]] inline uint32_t SampleNearest(const TextureView &view, float u, float v) {
    int32_t x = FloorToInt(u * view.width) & view.widthMask;
    int32_t y = FloorToInt(v * view.height) & view.heightMask;
    return view.texels[(y << view.widthShift) | x];
}

// a + (b - a) * weight / 256 in each byte, weight in [0, 255], rounded.
[[gnu::always_inline]] inline uint32_t LerpTexel(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t weightOfA = 256 - weight;
    uint32_t redBlue =
        ((a & 0x00FF00FFu) * weightOfA + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8;
    uint32_t alphaGreen =
        (((a >> 8) & 0x00FF00FFu) * weightOfA + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) >>
        8;
    return (redBlue & 0x00FF00FFu) | ((alphaGreen & 0x00FF00FFu) << 8);
}

// Texel centres at (i + 0.5) / size; the four nearest texels weighted in
// 1/256 steps. One conversion per axis gives both the texel and the weight.
[[gnu::always_inline]] inline uint32_t SampleBilinear(const TextureView &view, float u, float v) {
    int32_t x = FloorToInt(u * view.width * 256.0f - 128.0f);
    int32_t y = FloorToInt(v * view.height * 256.0f - 128.0f);
    uint32_t weightX = static_cast<uint32_t>(x & 0xFF), weightY = static_cast<uint32_t>(y & 0xFF);
    int32_t x0 = x >> 8, y0 = y >> 8;
    int32_t left = x0 & view.widthMask, right = (x0 + 1) & view.widthMask;
    const uint32_t *top = view.texels + ((y0 & view.heightMask) << view.widthShift);
    const uint32_t *bottom = view.texels + (((y0 + 1) & view.heightMask) << view.widthShift);
    uint32_t upper = LerpTexel(top[left], top[right], weightX);
    uint32_t lower = LerpTexel(bottom[left], bottom[right], weightX);
    return LerpTexel(upper, lower, weightY);
}

} // namespace r3d
