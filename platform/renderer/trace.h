// The call trace: when R3D_TRACE names a file, every call is appended to it
// as one line with its name, arguments and result, vertex and bitmap
// contents summarised. The variable is read at the first call; while it is
// unset a call pays one test of a loaded flag and one of a null file.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "driver/bindings/render_library.h"

namespace r3d::trace {

struct Setting {
    bool loaded;
    FILE *file;
};
extern Setting gSetting;

void Load();

inline FILE *Sink() {
    if (!gSetting.loaded) Load();
    return gSetting.file;
}

void Line(FILE *sink, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

void Primitive(FILE *sink, R3dContext context, int32_t primitive, int32_t format, uint32_t count,
               int32_t stride, const void *vertices, int32_t result);
void Bitmap(FILE *sink, R3dContext context, int32_t reserved0, int32_t bitsPerPixel, uint32_t width,
            uint32_t height, int32_t rowBytes, int32_t reserved1, int32_t reserved2, int32_t x,
            int32_t y, int32_t reserved3, const void *bits, int32_t result);
void LoadTexture(FILE *sink, R3dContext context, int32_t sourceBits, int32_t textureBits,
                 int32_t reserved0, int32_t width, int32_t height, int32_t pitch,
                 R3dTexture texture, int32_t reserved1, const void *pixels, int32_t result);

} // namespace r3d::trace
