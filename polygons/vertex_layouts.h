// The four vertex layouts the polygon routines hand to R3dPrimitive, the
// copy of a host Vertex into each, the number of vertices a Polygon record
// can really supply, and the primitive chosen by vertex count.
#pragma once

#include <stddef.h>
#include <string.h>

#include "../driver/host_records.h"

// Each code is the sum of what the layout carries: 1 position, 2 colour with
// alpha, 4 w, u and v.
enum VertexFormat : int32_t {
    FormatPosition = 1,
    FormatPositionColour = 3,
    FormatPositionTexture = 5,
    FormatPositionTextureColour = 7,
};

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

static_assert(sizeof(PositionVertex) == 12);
static_assert(sizeof(ColourVertex) == 28);
static_assert(sizeof(TextureVertex) == 24);
static_assert(sizeof(TextureColourVertex) == 40);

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
// payloads included), so they are moved as bytes, never through a float
// register. Only alpha is computed by the driver.
inline void CopyBits(float *destination, const float &source) {
    memcpy(destination, &source, sizeof(float));
}

template <typename Layout> inline void CopyPosition(Layout *out, const Vertex &vertex) {
    CopyBits(&out->x, vertex.x);
    CopyBits(&out->y, vertex.y);
    CopyBits(&out->z, vertex.z);
}

template <typename Layout> inline void CopyTexture(Layout *out, const Vertex &vertex) {
    CopyBits(&out->w, vertex.w);
    CopyBits(&out->u, vertex.u);
    CopyBits(&out->v, vertex.v);
}

template <typename Layout>
inline void CopyColour(Layout *out, const Vertex &vertex, const float &alpha) {
    CopyBits(&out->red, vertex.colour.red);
    CopyBits(&out->green, vertex.colour.green);
    CopyBits(&out->blue, vertex.colour.blue);
    CopyBits(&out->alpha, alpha);
}

inline void WritePosition(PositionVertex *out, const Vertex &vertex) { CopyPosition(out, vertex); }

// The colour and texture layouts are written with 16-byte moves where the
// record has their fields side by side: x, y, z with the word after them,
// and red, green, blue with u after them. Each extra word lands on a field
// of the same vertex that the next, narrower move writes over, so nothing is
// written past the vertex and every field still holds the record's bits.
inline void Copy16(void *destination, const void *source) { memcpy(destination, source, 16); }

static_assert(offsetof(Vertex, x) + 16 <= offsetof(Vertex, w));
static_assert(offsetof(Vertex, colour) + 16 <= sizeof(Vertex));
static_assert(offsetof(ColourVertex, red) == 12 && offsetof(ColourVertex, alpha) == 24);
static_assert(offsetof(TextureColourVertex, red) == 24 &&
              offsetof(TextureColourVertex, alpha) == 36);

inline void WriteColour(ColourVertex *out, const Vertex &vertex, const float &alpha) {
    Copy16(&out->x, &vertex.x);            // x y z (+1)
    Copy16(&out->red, &vertex.colour.red); // red green blue (+1)
    CopyBits(&out->alpha, alpha);
}

inline void WriteTexture(TextureVertex *out, const Vertex &vertex) {
    Copy16(&out->x, &vertex.x); // x y z (+1)
    CopyTexture(out, vertex);
}

inline void WriteTextureColour(TextureColourVertex *out, const Vertex &vertex, const float &alpha) {
    Copy16(&out->x, &vertex.x); // x y z (+1)
    CopyTexture(out, vertex);
    Copy16(&out->red, &vertex.colour.red); // red green blue (+1)
    CopyBits(&out->alpha, alpha);
}

// The first count vertices of the record in format 1. Every vertex but the
// last goes as one 16-byte move whose extra word lands on the next vertex's
// x, written just after; the last takes 12 bytes, so nothing is written past
// the array.
inline void WritePositions(PositionVertex *out, const Vertex *vertices, int32_t count) {
    for (int32_t i = 0; i + 1 < count; ++i)
        Copy16(&out[i].x, &vertices[i].x);
    if (count > 0) WritePosition(&out[count - 1], vertices[count - 1]);
}

// The alpha of the colour layouts, one value for every vertex of a polygon.
inline float VertexAlpha(const struct Polygon *polygon) { return 1.0f - polygon->transparency; }
