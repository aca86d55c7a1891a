// The four vertex layouts the polygon routines hand to R3dPrimitive, the
// copy of a host Vertex into each, the number of vertices a Polygon record
// can really supply, and the primitive chosen by vertex count.
#pragma once

#include <stddef.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/driver_records.h"

namespace r3ddrv {

// The layouts of the renderer's vertex formats (R3dVertexFormat, r3d.h), as
// records: their sizes are the renderer's.
struct PositionVertex { // format 1
    float x, y, z;
};

struct ColourVertex { // format 3
    float x, y, z;
    float red, green, blue, alpha;
};

struct TextureVertex { // format 5
    float x, y, z;
    float w, u, v;
};

struct TextureColourVertex { // format 7
    float x, y, z;
    float w, u, v;
    float red, green, blue, alpha;
};

static_assert(sizeof(PositionVertex) == R3dFormatPositionBytes);
static_assert(sizeof(ColourVertex) == R3dFormatPositionColourBytes);
static_assert(sizeof(TextureVertex) == R3dFormatPositionTextureBytes);
static_assert(sizeof(TextureColourVertex) == R3dFormatPositionTextureColourBytes);

// The record holds 16 vertices whatever its count says: a negative count
// draws none, a larger one the 16 there are, so no count reads past the
// record or writes past a routine's storage.
inline int32_t UsedVertexCount(const struct Polygon *polygon) {
    if (polygon->vertexCount < 0) return 0;
    if (polygon->vertexCount > PolygonMaxVertices) return PolygonMaxVertices;
    return polygon->vertexCount;
}

// Two vertices make one segment, three a triangle, four a quadrilateral;
// every other count (none and one included) goes as a general polygon.
inline int32_t PrimitiveForCount(int32_t count) {
    switch (count) {
    case 2: return R3dLineList;
    case 3: return R3dTriangle;
    case 4: return R3dQuad;
    default: return R3dPolygon;
    }
}

// The host's coordinates, colours and texture values pass bit for bit (NaN
// payloads included), so they are moved as bytes, never through float
// arithmetic. Only alpha is computed by the driver.
inline void CopyBits(float *destination, const float &source) {
    memcpy(destination, &source, sizeof(float));
}

template <typename Layout> inline void CopyPosition(Layout *out, const Vertex &vertex) {
    CopyBits(&out->x, vertex.x);
    CopyBits(&out->y, vertex.y);
    CopyBits(&out->z, vertex.z);
}

inline void WritePosition(PositionVertex *out, const Vertex &vertex) { CopyPosition(out, vertex); }

// The other layouts are written with wide moves where the record has their
// fields side by side: x, y, z with the word after them (16 bytes), u and v
// (8 bytes), red, green, blue with the word after them (16 bytes). The extra
// word of x, y, z lands on a field of the same vertex that a later move
// writes over, so nothing is written past the vertex and every field still
// holds the record's bits.
inline void Copy16(void *destination, const void *source) { memcpy(destination, source, 16); }
inline void Copy8(void *destination, const void *source) { memcpy(destination, source, 8); }

static_assert(offsetof(Vertex, x) + 16 <= offsetof(Vertex, w));
static_assert(offsetof(Vertex, v) == offsetof(Vertex, u) + 4);
static_assert(offsetof(Vertex, colour) + 16 <= sizeof(Vertex));
static_assert(offsetof(ColourVertex, red) == 12 && offsetof(ColourVertex, alpha) == 24);
static_assert(offsetof(TextureVertex, w) == 12 && offsetof(TextureVertex, v) == 20);
static_assert(offsetof(TextureColourVertex, w) == 12 && offsetof(TextureColourVertex, v) == 20 &&
              offsetof(TextureColourVertex, red) == 24 &&
              offsetof(TextureColourVertex, alpha) == 36);

// The alpha word of the colour layouts, in one of two forms. A stored alpha
// takes a 4-byte store of its own over the word that red, green, blue (+1)
// left after blue; a merged alpha is set over that word in a register (SSE2;
// bitwise operations only, so the words keep their bits) and the four go out
// in one 16-byte store. Merging costs a set-up per polygon and an operation
// per vertex and saves a store per vertex, so it is used from
// MergedAlphaFromVertices vertices on (the driver benchmark shows where).
// vertex_layout_reference.h holds the plain field-by-field form both must
// match.
inline constexpr int32_t MergedAlphaFromVertices = 8;

struct StoredAlpha {
    float value;
};

template <typename Layout>
inline void WriteColourAndAlpha(Layout *out, const Vertex &vertex, const StoredAlpha &alpha) {
    Copy16(&out->red, &vertex.colour.red); // red green blue (+1)
    CopyBits(&out->alpha, alpha.value);
}

struct MergedAlpha {
    __m128 lane; // {0, 0, 0, alpha}
};

inline MergedAlpha MergedAlphaOf(float alpha) {
    return MergedAlpha{_mm_setr_ps(0.0f, 0.0f, 0.0f, alpha)};
}

template <typename Layout>
inline void WriteColourAndAlpha(Layout *out, const Vertex &vertex, const MergedAlpha &alpha) {
    const __m128 rgbMask = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    _mm_storeu_ps(&out->red,
                  _mm_or_ps(_mm_and_ps(_mm_loadu_ps(&vertex.colour.red), rgbMask), alpha.lane));
}

// write(alpha) with the form of alpha that costs less for count vertices.
template <typename Write> inline auto WithAlphaFor(int32_t count, float alpha, Write write) {
    if (count < MergedAlphaFromVertices) return write(StoredAlpha{alpha});
    return write(MergedAlphaOf(alpha));
}

template <typename Alpha>
inline void WriteColour(ColourVertex *out, const Vertex &vertex, const Alpha &alpha) {
    Copy16(&out->x, &vertex.x); // x y z (+1)
    WriteColourAndAlpha(out, vertex, alpha);
}

inline void WriteTexture(TextureVertex *out, const Vertex &vertex) {
    Copy16(&out->x, &vertex.x); // x y z (+1)
    CopyBits(&out->w, vertex.w);
    Copy8(&out->u, &vertex.u);
}

template <typename Alpha>
inline void WriteTextureColour(TextureColourVertex *out, const Vertex &vertex, const Alpha &alpha) {
    Copy16(&out->x, &vertex.x); // x y z (+1)
    CopyBits(&out->w, vertex.w);
    Copy8(&out->u, &vertex.u);
    WriteColourAndAlpha(out, vertex, alpha);
}

// The first count vertices of the record in format 1, each as one 16-byte
// move whose extra word lands on the next entry's x, written just after, or,
// after the last, on the spare entry that every format-1 array keeps past
// its 16 vertices (PositionArrayEntries).
inline constexpr int32_t PositionArrayEntries = PolygonMaxVertices + 1;

inline void WritePositions(PositionVertex (&out)[PositionArrayEntries], const Vertex *vertices,
                           int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        Copy16(&out[i].x, &vertices[i].x);
}

// The alpha of the colour layouts, one value for every vertex of a polygon.
inline float VertexAlpha(const struct Polygon *polygon) { return 1.0f - polygon->transparency; }

} // namespace r3ddrv
