// The call trace's capture: with R3D_TRACE naming a file when the library is
// loaded, every exported call is recorded after it has done its work, with
// its arguments, its result and the data it read, in the binary format of
// platform/trace (docs/trace.md). While tracing is off a call pays one test
// of gOn.
#pragma once

#include <stdint.h>

#include "r3d.h"

namespace r3d::trace {

extern bool gOn;

void CreateRc(const void *deviceContext, int32_t option, R3dContext result);
void DeleteRc(R3dContext context, int32_t result);
void SetState(R3dContext context, uint16_t code, uint32_t value, int32_t result);
void GetState(R3dContext context, int32_t which, uint32_t result);
void Primitive(R3dContext context, int32_t primitive, int32_t format, uint32_t count,
               int32_t stride, const void *vertices, int32_t result);
void Bitmap(R3dContext context, int32_t reserved0, int32_t bitsPerPixel, uint32_t width,
            uint32_t height, int32_t rowBytes, int32_t reserved1, int32_t reserved2, int32_t x,
            int32_t y, int32_t reserved3, const void *bits, int32_t result);
void ClearBuffers(R3dContext context, int32_t mask, int32_t result);
void SwapBuffers(R3dContext context, int32_t which, int32_t result);
void GetBuffers(R3dContext context, const FrameBufferInfo *info, int32_t what, int32_t flags,
                int32_t result);
void NewTexture(R3dContext context, int32_t reserved, int32_t bitsPerPixel, int32_t width,
                int32_t height, R3dTexture result);
void LoadTexture(R3dContext context, int32_t sourceBits, int32_t textureBits, int32_t reserved0,
                 int32_t width, int32_t height, int32_t pitch, R3dTexture texture,
                 int32_t reserved1, const void *pixels, int32_t result);
void FreeTexture(R3dContext context, R3dTexture texture, int32_t result);

} // namespace r3d::trace
