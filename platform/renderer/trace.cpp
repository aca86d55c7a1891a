// Writing the call trace.
#include "trace.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "offscreen.h"
#include "r3d_result.h"
#include "vertex_fetch.h"

namespace r3d::trace {

Setting gSetting = {false, nullptr};

namespace {

// FNV-1a over the bytes of each row that the image uses.
uint32_t HashRows(const uint8_t *bytes, size_t rowBytes, size_t usedBytes, size_t rows) {
    uint32_t hash = 2166136261u;
    for (size_t row = 0; row < rows; ++row)
        for (size_t i = 0; i < usedBytes; ++i) {
            hash ^= bytes[row * rowBytes + i];
            hash *= 16777619u;
        }
    return hash;
}

void WriteVertex(FILE *sink, const VertexFormat &format, const uint8_t *vertex) {
    fputc('(', sink);
    for (int32_t element = 0; element < format.size / 4; ++element) {
        if (element > 0) fputc(' ', sink);
        if (format.fixed) {
            int32_t value;
            memcpy(&value, vertex + element * 4, sizeof value);
            fprintf(sink, "%g", value / 65536.0);
        } else {
            float value;
            memcpy(&value, vertex + element * 4, sizeof value);
            fprintf(sink, "%g", static_cast<double>(value));
        }
    }
    fputc(')', sink);
}

} // namespace

void Load() {
    gSetting.loaded = true;
    gSetting.file = nullptr;
    const char *path = getenv("R3D_TRACE");
    if (path != nullptr && path[0] != '\0') gSetting.file = fopen(path, "a");
}

void Line(FILE *sink, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vfprintf(sink, format, arguments);
    va_end(arguments);
    fputc('\n', sink);
    fflush(sink);
}

void Primitive(FILE *sink, R3dContext context, int32_t primitive, int32_t format, uint32_t count,
               int32_t stride, const void *vertices, int32_t result) {
    fprintf(sink,
            "R3dPrimitive(context=%u, primitive=%d, format=%d, count=%u, stride=%d, vertices=",
            context, primitive, format, count, stride);
    const VertexFormat *vertexFormat = FindVertexFormat(format);
    // Only an array the call has checked is read.
    bool readable = vertexFormat != nullptr && (result == R3dOk || result == R3dErrorVertex);
    if (!readable) {
        fprintf(sink, "%p", vertices);
    } else {
        const uint8_t *bytes = static_cast<const uint8_t *>(vertices);
        constexpr uint32_t kShown = 4;
        fputc('[', sink);
        for (uint32_t i = 0; i < count && i < kShown; ++i) {
            if (i > 0) fputc(' ', sink);
            WriteVertex(sink, *vertexFormat, bytes + static_cast<size_t>(i) * stride);
        }
        if (count > kShown) fprintf(sink, " ... %u more", count - kShown);
        fputc(']', sink);
    }
    Line(sink, ") -> %d", result);
}

void Bitmap(FILE *sink, R3dContext context, int32_t reserved0, int32_t bitsPerPixel, uint32_t width,
            uint32_t height, int32_t rowBytes, int32_t reserved1, int32_t reserved2, int32_t x,
            int32_t y, int32_t reserved3, const void *bits, int32_t result) {
    fprintf(sink,
            "R3dBitmap(context=%u, reserved0=%d, bitsPerPixel=%d, width=%u, height=%u, "
            "rowBytes=%d, reserved1=%d, reserved2=%d, x=%d, y=%d, reserved3=%d, bits=",
            context, reserved0, bitsPerPixel, width, height, rowBytes, reserved1, reserved2, x, y,
            reserved3);
    int64_t used = bitsPerPixel == 1 ? (int64_t{width} + 7) / 8 : int64_t{width} * 4;
    bool readable = result == R3dOk && (bitsPerPixel == 1 || bitsPerPixel == 32) &&
                    bits != nullptr && width > 0 && height > 0 && rowBytes >= used;
    if (!readable) {
        fprintf(sink, "%p", bits);
    } else {
        const uint8_t *bytes = static_cast<const uint8_t *>(bits);
        fprintf(sink, "{hash=0x%08x", HashRows(bytes, rowBytes, used, height));
        if (bitsPerPixel == 1) {
            uint32_t set = 0;
            for (uint32_t row = 0; row < height; ++row)
                for (uint32_t column = 0; column < width; ++column)
                    set += (bytes[static_cast<size_t>(row) * rowBytes + column / 8] >>
                            (7 - column % 8)) &
                           1u;
            fprintf(sink, ", set=%u", set);
        }
        fputc('}', sink);
    }
    Line(sink, ") -> %d", result);
}

void LoadTexture(FILE *sink, R3dContext context, int32_t sourceBits, int32_t textureBits,
                 int32_t reserved0, int32_t width, int32_t height, int32_t pitch,
                 R3dTexture texture, int32_t reserved1, const void *pixels, int32_t result) {
    fprintf(sink,
            "R3dLoadTexture(context=%u, sourceBits=%d, textureBits=%d, reserved0=%d, width=%d, "
            "height=%d, pitch=%d, texture=%u, reserved1=%d, pixels=",
            context, sourceBits, textureBits, reserved0, width, height, pitch, texture, reserved1);
    if (result == R3dOk)
        fprintf(sink, "{hash=0x%08x}",
                HashRows(static_cast<const uint8_t *>(pixels), static_cast<size_t>(pitch),
                         static_cast<size_t>(width) * 4, static_cast<size_t>(height)));
    else
        fprintf(sink, "%p", pixels);
    Line(sink, ") -> %d", result);
}

} // namespace r3d::trace

namespace r3d {

void ReloadTraceSetting() {
    if (trace::gSetting.file != nullptr) fclose(trace::gSetting.file);
    trace::gSetting.file = nullptr;
    trace::gSetting.loaded = false;
}

} // namespace r3d
