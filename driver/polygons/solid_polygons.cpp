// DrawSolidFlat and DrawSolidSmooth: the states a solid polygon needs, its
// texture found by id, and one primitive in the layout that fits.
#include "solid_polygons.h"

#include "polygon_states.h"
#include "vertex_layouts.h"
#include "core/image_lookup.h"
#include "core/state_access.h"

namespace r3ddrv {

namespace {

// One array for the whole driver, room for 16 vertices of the widest layout;
// calls arrive one at a time on the host's thread.
union SolidVertices {
    PositionVertex position[PositionArrayEntries];
    ColourVertex colour[PolygonMaxVertices];
    TextureVertex texture[PolygonMaxVertices];
    TextureColourVertex textureColour[PolygonMaxVertices];
};

SolidVertices gSolidVertices;

// An id of 0 names no texture and is not looked up; an id that is not in the
// channel's texture list draws the polygon untextured.
const TextureEntry *FindTexture(Viewport *viewport, const struct Polygon *polygon) {
    if (polygon->textureId == 0) return nullptr;
    return FindTextureEntry(StateOf(ChannelOf(viewport)), polygon->textureId);
}

void SendTexture(R3dContext context, const TextureEntry *texture) {
    R3dSetState(context, R3dTextureHandle, texture->texture);
    R3dSetState(context, R3dEnableBits, R3dBitTexture);
    R3dSetState(context, texture->filterStateOp, R3dBitBilinear);
    R3dSetState(context, texture->modulateStateOp, R3dBitModulate);
    R3dSetState(context, texture->alphaTestStateOp, R3dBitAlphaTest);
}

int32_t DrawSolid(R3dContext context, int32_t count, R3dVertexFormat format, int32_t stride) {
    return R3dPrimitive(context, PrimitiveForCount(count), format, static_cast<uint16_t>(count),
                        stride, &gSolidVertices);
}

} // namespace

int32_t DrawSolidFlat(Viewport *viewport, const struct Polygon *polygon) {
    R3dContext context = ContextOf(viewport);
    int32_t count = UsedVertexCount(polygon);
    SendFlatColour(context, polygon);
    SendTransparency(context, polygon->transparency);

    const TextureEntry *texture = FindTexture(viewport, polygon);
    if (texture == nullptr) {
        R3dSetState(context, R3dDisableBits, R3dBitTexture);
        WritePositions(gSolidVertices.position, polygon->vertices, count);
        return DrawSolid(context, count, R3dFormatPosition, sizeof(PositionVertex));
    }
    SendTexture(context, texture);
    for (int32_t i = 0; i < count; ++i)
        WriteTexture(&gSolidVertices.texture[i], polygon->vertices[i]);
    return DrawSolid(context, count, R3dFormatPositionTexture, sizeof(TextureVertex));
}

int32_t DrawSolidSmooth(Viewport *viewport, const struct Polygon *polygon) {
    R3dContext context = ContextOf(viewport);
    int32_t count = UsedVertexCount(polygon);
    float alpha = VertexAlpha(polygon);
    // No state 50: each vertex brings its own colour.
    SendTransparency(context, polygon->transparency);

    const TextureEntry *texture = FindTexture(viewport, polygon);
    if (texture == nullptr) {
        R3dSetState(context, R3dDisableBits, R3dBitTexture);
        WithAlphaFor(count, alpha, [&](const auto &vertexAlpha) {
            for (int32_t i = 0; i < count; ++i)
                WriteColour(&gSolidVertices.colour[i], polygon->vertices[i], vertexAlpha);
        });
        return DrawSolid(context, count, R3dFormatPositionColour, sizeof(ColourVertex));
    }
    SendTexture(context, texture);
    WithAlphaFor(count, alpha, [&](const auto &vertexAlpha) {
        for (int32_t i = 0; i < count; ++i)
            WriteTextureColour(&gSolidVertices.textureColour[i], polygon->vertices[i], vertexAlpha);
    });
    return DrawSolid(context, count, R3dFormatPositionTextureColour, sizeof(TextureColourVertex));
}

} // namespace r3ddrv
