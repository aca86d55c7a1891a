// The renderer's state values and vertex formats in OpenGL 1.x terms.
#include "mesa_translate.h"

#include <string.h>

#include <GL/gl.h>

#include "geometry/primitive.h"
#include "r3d.h"

namespace r3dtrace {
namespace {

// Where a vertex format keeps its parts. The position comes first in each format; colour and
// texture offsets count floats, so VertexAt multiplies them by 4 to get bytes.
struct FormatLayout {
    // Size of one vertex, and so the step to the next.
    int32_t bytes;
    int32_t colour;  // float offset of r g b a, -1 none
    int32_t texture; // float offset of w u v, -1 none
};

// Returns false for an unknown format and leaves layout as it was.
bool LayoutOfFormat(int32_t format, FormatLayout *layout) {
    switch (format) {
    case R3dFormatOverlay: *layout = {R3dFormatOverlayBytes, -1, -1}; return true;
    case R3dFormatPosition: *layout = {R3dFormatPositionBytes, -1, -1}; return true;
    case R3dFormatPositionColour: *layout = {R3dFormatPositionColourBytes, 3, -1}; return true;
    case R3dFormatPositionTexture: *layout = {R3dFormatPositionTextureBytes, -1, 3}; return true;
    case R3dFormatPositionTextureColour: // x y z w u v r g b a
        *layout = {R3dFormatPositionTextureColourBytes, 6, 3};
        return true;
    default: return false;
    }
}

float Clamped(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }

// Reads one vertex into GL's terms. The parts are copied out with memcpy because the recorded
// bytes need not be aligned for float.
GlVertex VertexAt(const uint8_t *at, int32_t format, const FormatLayout &layout,
                  uint32_t drawColour, bool perspective) {
    GlVertex vertex{};
    if (format == R3dFormatOverlay) {
        int32_t fixed[3];
        memcpy(fixed, at, sizeof fixed);
        // Overlay positions are 16.16 fixed point: 98304 / 65536 is 1.5.
        vertex.x = static_cast<float>(fixed[0]) / 65536.0f;
        vertex.y = static_cast<float>(fixed[1]) / 65536.0f;
        vertex.z = static_cast<float>(fixed[2]) / 65536.0f;
    } else {
        float xyz[3];
        memcpy(xyz, at, sizeof xyz);
        vertex.x = xyz[0];
        vertex.y = xyz[1];
        vertex.z = xyz[2];
    }
    // Colours in the vertex win over the context's draw colour, which is unpacked with red lowest:
    // 0xFF0080FF gives 1, 0.502, 0, 1.
    if (layout.colour >= 0) {
        float rgba[4];
        memcpy(rgba, at + layout.colour * 4, sizeof rgba);
        vertex.r = Clamped(rgba[0]);
        vertex.g = Clamped(rgba[1]);
        vertex.b = Clamped(rgba[2]);
        vertex.a = Clamped(rgba[3]);
    } else {
        vertex.r = static_cast<float>(drawColour & 0xFF) / 255.0f;
        vertex.g = static_cast<float>((drawColour >> 8) & 0xFF) / 255.0f;
        vertex.b = static_cast<float>((drawColour >> 16) & 0xFF) / 255.0f;
        vertex.a = static_cast<float>(drawColour >> 24) / 255.0f;
    }
    // GL divides s and t by q at each fragment, so 1 leaves them as they are.
    vertex.q = 1.0f;
    if (layout.texture >= 0) {
        float wuv[3];
        memcpy(wuv, at + layout.texture * 4, sizeof wuv);
        // Scaling by w and dividing by q later corrects for perspective. Halfway between w 1, u 0
        // and w 0.5, u 1, s is 0.25 and q 0.75, so u is 1/3; plain interpolation would give 0.5.
        if (perspective) {
            vertex.s = wuv[1] * wuv[0];
            vertex.t = wuv[2] * wuv[0];
            vertex.q = wuv[0];
        } else {
            vertex.s = wuv[1];
            vertex.t = wuv[2];
        }
    }
    return vertex;
}

} // namespace

// A depth function is the mask of the outcomes that pass; a farther
// fragment is a greater GL depth.
uint32_t GlDepthFunction(uint32_t code) {
    switch (code) {
    case 0: return GL_NEVER;
    case R3dDepthFarther: return GL_GREATER;
    case R3dDepthSame: return GL_EQUAL;
    case R3dDepthFarther | R3dDepthSame: return GL_GEQUAL;
    case R3dDepthNearer: return GL_LESS;
    case R3dDepthFarther | R3dDepthNearer: return GL_NOTEQUAL;
    case R3dDepthSame | R3dDepthNearer: return GL_LEQUAL;
    case R3dDepthFarther | R3dDepthSame | R3dDepthNearer: return GL_ALWAYS;
    // 0 names no GL comparison, so glDepthFunc refuses it and keeps the function it had.
    default: return 0;
    }
}

uint32_t GlBlendFactor(uint32_t code) {
    switch (code) {
    case R3dBlendZero: return GL_ZERO;
    case R3dBlendOne: return GL_ONE;
    case R3dBlendSourceColour: return GL_SRC_COLOR;
    case R3dBlendInverseSourceColour: return GL_ONE_MINUS_SRC_COLOR;
    case R3dBlendSourceAlpha: return GL_SRC_ALPHA;
    case R3dBlendInverseSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case R3dBlendDestinationColour: return GL_DST_COLOR;
    case R3dBlendInverseDestinationColour: return GL_ONE_MINUS_DST_COLOR;
    // GL_ZERO has the value 0, so an unknown code acts as the zero factor.
    default: return 0;
    }
}

// Fills out with vertices and indices for one glDrawElements call, or returns false and leaves it
// alone when the format is unknown or the count does not suit the primitive. data has to hold
// count vertices of the format's size.
bool TranslatePrimitive(int32_t primitive, int32_t format, const uint8_t *data, uint32_t count,
                        uint32_t drawColour, bool perspective, GlDraw *out) {
    FormatLayout layout{};
    if (!LayoutOfFormat(format, &layout) || !r3d::CountFits(primitive, count)) return false;
    out->vertices.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        out->vertices[i] =
            VertexAt(data + static_cast<size_t>(i) * static_cast<size_t>(layout.bytes), format,
                     layout, drawColour, perspective);
    // The caller uses the same GlDraw for each primitive, so the last one's indices have to go.
    out->indices.clear();
    switch (primitive) {
    case R3dPoints: out->mode = GL_POINTS; break;
    case R3dLineList: out->mode = GL_LINES; break;
    case R3dLineStrip: out->mode = GL_LINE_STRIP; break;
    case R3dTriangle: out->mode = GL_TRIANGLES; break;
    case R3dPolygon:
        out->mode = GL_TRIANGLES;
        // A fan around vertex 0: five vertices give 0 1 2, 0 2 3 and 0 3 4. Each triangle starts
        // with vertex 0, so flat shading gives the whole polygon one colour.
        for (uint32_t i = 1; i + 1 < count; ++i)
            out->indices.insert(out->indices.end(), {0, i, i + 1});
        return true;
    case R3dQuad:
        out->mode = GL_TRIANGLES;
        // Each four vertices make two triangles, 0 1 2 and 0 2 3, then 4 5 6 and 4 6 7. Both start
        // at q, so a flat quad has one colour. This relies on CountFits admitting just multiples
        // of four, as q + 3 must stay below count.
        for (uint32_t q = 0; q < count; q += 4)
            out->indices.insert(out->indices.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
        return true;
    }
    // The other primitives use their vertices in order, but get indices too, so that the caller
    // has one way to draw.
    for (uint32_t i = 0; i < count; ++i)
        out->indices.push_back(i);
    return true;
}

// Packs red, green and blue as 0x00RRGGBB and drops alpha: bytes 12 34 56 become 0x123456.
void RgbaToWords(const uint8_t *rgba, size_t pixels, uint32_t *words) {
    for (size_t i = 0; i < pixels; ++i, rgba += 4)
        words[i] = (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
}

// The way back from RgbaToWords. The top byte of a word is ignored and alpha is set to opaque.
void WordsToRgba(const uint32_t *words, size_t pixels, uint8_t *rgba) {
    for (size_t i = 0; i < pixels; ++i, rgba += 4) {
        rgba[0] = static_cast<uint8_t>(words[i] >> 16);
        rgba[1] = static_cast<uint8_t>(words[i] >> 8);
        rgba[2] = static_cast<uint8_t>(words[i]);
        rgba[3] = 0xFF;
    }
}

} // namespace r3dtrace
