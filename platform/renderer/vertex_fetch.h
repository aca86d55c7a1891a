// Vertex formats 0, 1, 3, 5 and 7: their sizes, the check of a vertex array
// before anything is drawn, and the fetch of one vertex into the form the
// rasterizers share, with every attribute linear in screen space.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace r3d {

struct VertexFormat {
    int32_t code;
    int32_t size;    // bytes of one vertex
    bool fixed;      // format 0: 16.16 integers
    bool hasColour;  // r, g, b, a
    bool hasTexture; // w, u, v
};

// The format of a code, or null for an unknown one.
const VertexFormat *FindVertexFormat(int32_t code);

struct ScreenVertex {
    float x, y, z;
    float s, t, q;                 // u*w, v*w, w with perspective; else u, v, 1
    float red, green, blue, alpha; // 0..255
};

struct VertexArray {
    const uint8_t *bytes;
    size_t stride;
    const VertexFormat *format;
    bool perspective; // texture coordinates divided by w per pixel
};

// R3dOk, or the code of what makes the array unusable: a stride below the
// format's size or an array beyond the address space, a null pointer, a value
// that is NaN or infinite, a w that is not positive when it divides.
int32_t CheckVertexArray(const VertexArray &array, uint32_t count);

ScreenVertex FetchVertex(const VertexArray &array, uint32_t index);

} // namespace r3d
