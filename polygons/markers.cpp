// DrawMarkerPoints, DrawMarkerWire and DrawMarkerSolid: a marker as a small
// diamond around its centre, drawn flat, opaque and untextured, with the
// context's state bits put back afterwards.
#include "markers.h"

#include "vertex_layouts.h"
#include "../driver/channel.h"
#include "../driver/colour.h"

namespace {

// The diamond's four tips and tip 1 again, which closes the outline.
constexpr int32_t MarkerTips = 4;
constexpr int32_t MarkerOutlineVertices = MarkerTips + 1;

// The two state words saved at the start of a marker call and written back
// at its end: one pair for the whole driver, used within one call.
struct SavedStates {
    uint32_t enabledBits; // R3dGetState(context, 1)
    uint32_t secondWord;  // R3dGetState(context, 2), taken back by code 2
};

SavedStates gSavedStates;
PositionVertex gMarkerVertices[MarkerOutlineVertices];

// Tips left, top, right, bottom of the centre, each coordinate rounded to a
// single-precision float.
void BuildTips(const MarkerPoint *point) {
    const float s = point->halfSize;
    gMarkerVertices[0] = PositionVertex{point->x - s, point->y, point->z};
    gMarkerVertices[1] = PositionVertex{point->x, point->y - s, point->z};
    gMarkerVertices[2] = PositionVertex{point->x + s, point->y, point->z};
    gMarkerVertices[3] = PositionVertex{point->x, point->y + s, point->z};
    gMarkerVertices[4] = gMarkerVertices[0];
}

int32_t DrawMarker(Viewport *viewport, const MarkerPoint *point, int32_t primitive,
                   int32_t vertexCount) {
    R3dContext context = ContextOf(viewport);
    gSavedStates.enabledBits = R3dGetState(context, 1);
    gSavedStates.secondWord = R3dGetState(context, 2);

    R3dSetState(context, R3dDisableBits, R3dBitBlend);
    R3dSetState(context, R3dDisableBits, R3dBitGouraud);
    R3dSetState(context, R3dDisableBits, R3dBitTexture);
    R3dSetState(context, R3dDisableBits, R3dBitAlphaTest);
    R3dSetState(context, R3dDrawColour, PackOpaque(point->colour));

    BuildTips(point);
    R3dPrimitive(context, primitive, FormatPosition, static_cast<uint16_t>(vertexCount),
                 sizeof(PositionVertex), gMarkerVertices);

    R3dSetState(context, R3dEnableBits, gSavedStates.enabledBits);
    return R3dSetState(context, R3dDisableBits, gSavedStates.secondWord);
}

} // namespace

int32_t DrawMarkerPoints(Viewport *viewport, const MarkerPoint *point) {
    return DrawMarker(viewport, point, R3dPoints, MarkerTips);
}

int32_t DrawMarkerWire(Viewport *viewport, const MarkerPoint *point) {
    return DrawMarker(viewport, point, R3dLineStrip, MarkerOutlineVertices);
}

int32_t DrawMarkerSolid(Viewport *viewport, const MarkerPoint *point) {
    return DrawMarker(viewport, point, R3dQuad, MarkerTips);
}
