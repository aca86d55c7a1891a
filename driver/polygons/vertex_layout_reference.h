// The plain form of the vertex-layout moves: every field of a host Vertex
// copied on its own as bytes, and alpha stored on its own. The wide moves of
// vertex_layouts.h must leave exactly these bytes in every layout; this form
// is what they are compared against.
#pragma once

#include "vertex_layouts.h"

namespace r3ddrv {

inline void ReferencePosition(PositionVertex *out, const Vertex &vertex) {
    CopyBits(&out->x, vertex.x);
    CopyBits(&out->y, vertex.y);
    CopyBits(&out->z, vertex.z);
}

inline void ReferenceColour(ColourVertex *out, const Vertex &vertex, float alpha) {
    ReferencePosition(reinterpret_cast<PositionVertex *>(out), vertex);
    CopyBits(&out->red, vertex.colour.red);
    CopyBits(&out->green, vertex.colour.green);
    CopyBits(&out->blue, vertex.colour.blue);
    CopyBits(&out->alpha, alpha);
}

inline void ReferenceTexture(TextureVertex *out, const Vertex &vertex) {
    ReferencePosition(reinterpret_cast<PositionVertex *>(out), vertex);
    CopyBits(&out->w, vertex.w);
    CopyBits(&out->u, vertex.u);
    CopyBits(&out->v, vertex.v);
}

inline void ReferenceTextureColour(TextureColourVertex *out, const Vertex &vertex, float alpha) {
    ReferenceTexture(reinterpret_cast<TextureVertex *>(out), vertex);
    CopyBits(&out->red, vertex.colour.red);
    CopyBits(&out->green, vertex.colour.green);
    CopyBits(&out->blue, vertex.colour.blue);
    CopyBits(&out->alpha, alpha);
}

static_assert(offsetof(ColourVertex, x) == 0 && offsetof(TextureVertex, x) == 0 &&
              offsetof(TextureColourVertex, w) == offsetof(TextureVertex, w));

} // namespace r3ddrv
