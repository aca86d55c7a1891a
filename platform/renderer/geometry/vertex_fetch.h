// Vertex formats 0, 1, 3, 5 and 7: their sizes, the check of a vertex array
// before anything is drawn, and the fetch of one vertex into the form the
// rasterizers share, with every attribute linear in screen space.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "base/frame_colour.h"
#include "base/sse2_choice.h"
#include "vertex_elements.h"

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

namespace fetch {

// ComponentUnits of four components (red, green, blue, alpha): the
// reference.
[[gnu::always_inline]] inline void ColourUnitsReference(const uint8_t *components,
                                                        ScreenVertex &out) {
    out.red = ComponentUnits(FloatAt(components, 0));
    out.green = ComponentUnits(FloatAt(components, 1));
    out.blue = ComponentUnits(FloatAt(components, 2));
    out.alpha = ComponentUnits(FloatAt(components, 3));
}

#if R3D_SSE2
// The four in lanes: max returns its second operand (0) for NaN, as
// ComponentUnits does, and min(x, 1) * 255 is 255 exactly from 1 on.
[[gnu::always_inline]] inline void ColourUnitsSse2(const uint8_t *components, ScreenVertex &out) {
    __m128 units = _mm_loadu_ps(reinterpret_cast<const float *>(components));
    units = _mm_mul_ps(_mm_min_ps(_mm_max_ps(units, _mm_setzero_ps()), _mm_set1_ps(1.0f)),
                       _mm_set1_ps(255.0f));
    float lanes[4];
    _mm_storeu_ps(lanes, units);
    out.red = lanes[0];
    out.green = lanes[1];
    out.blue = lanes[2];
    out.alpha = lanes[3];
}
#endif

[[gnu::always_inline]] inline void ColourUnits(const uint8_t *components, ScreenVertex &out) {
#if R3D_SSE2
    ColourUnitsSse2(components, out);
#else
    ColourUnitsReference(components, out);
#endif
}

} // namespace fetch

// The vertex in screen form. Without withColour the colour is left 0: for
// triangles drawn in a flat colour, which only the first vertex of a polygon
// gives.
[[gnu::always_inline]] inline ScreenVertex FetchVertex(const VertexArray &array, uint32_t index,
                                                       bool withColour = true) {
    using fetch::FloatAt;
    const VertexFormat &format = *array.format;
    const uint8_t *vertex = array.bytes + static_cast<size_t>(index) * array.stride;
    ScreenVertex out;
    if (format.fixed) {
        constexpr float kScale = 1.0f / 65536.0f;
        out.x = static_cast<float>(fetch::IntAt(vertex, 0)) * kScale;
        out.y = static_cast<float>(fetch::IntAt(vertex, 1)) * kScale;
        out.z = static_cast<float>(fetch::IntAt(vertex, 2)) * kScale;
    } else {
        out.x = FloatAt(vertex, 0);
        out.y = FloatAt(vertex, 1);
        out.z = FloatAt(vertex, 2);
    }
    out.s = 0.0f;
    out.t = 0.0f;
    out.q = 1.0f;
    int32_t colourAt = 3;
    if (format.hasTexture) {
        float w = FloatAt(vertex, 3), u = FloatAt(vertex, 4), v = FloatAt(vertex, 5);
        if (array.perspective) {
            out.s = u * w;
            out.t = v * w;
            out.q = w;
        } else {
            out.s = u;
            out.t = v;
        }
        colourAt = 6;
    }
    if (format.hasColour && withColour) {
        fetch::ColourUnits(vertex + colourAt * 4, out);
    } else {
        out.red = 0.0f;
        out.green = 0.0f;
        out.blue = 0.0f;
        out.alpha = 0.0f;
    }
    return out;
}

} // namespace r3d
