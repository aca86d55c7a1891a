// The renderer's calls in OpenGL 1.x terms, for the Mesa backend: its depth
// functions and blend factors as GL enums, and a recorded vertex array as a
// GL vertex array with the index list that draws it. Polygons and
// quadrilaterals become fans of triangles from their first vertex, as the
// renderer draws them, so that smooth colours interpolate over the same
// triangles and flat ones (first vertex provoking) take the same vertex.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace r3dtrace {

struct GlVertex {
    float x, y, z;    // window pixels, y down; depth 0 nearest
    float r, g, b, a; // 0 to 1
    float s, t, p, q; // (u w, v w, 0, w) perspective, (u, v, 0, 1) affine
};

struct GlDraw {
    uint32_t mode; // GL_POINTS, GL_LINES, GL_LINE_STRIP or GL_TRIANGLES
    std::vector<GlVertex> vertices;
    std::vector<uint32_t> indices;
};

// 0 for a value outside 0 to 7.
uint32_t GlDepthFunction(uint32_t code);
uint32_t GlBlendFactor(uint32_t code);
// drawColour (PackedColour) colours formats without colours of their own.
// False for a primitive or format the renderer does not know, or a count
// that does not fit it.
bool TranslatePrimitive(int32_t primitive, int32_t format, const uint8_t *data, uint32_t count,
                        uint32_t drawColour, bool perspective, GlDraw *out);
// The frame's RGBA bytes as the renderer's 0x00RRGGBB words.
void RgbaToWords(const uint8_t *rgba, size_t pixels, uint32_t *words);
void WordsToRgba(const uint32_t *words, size_t pixels, uint8_t *rgba);

} // namespace r3dtrace
