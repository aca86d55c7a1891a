// DrawMarkerPoints, DrawMarkerWire and DrawMarkerSolid: a marker as a small
// diamond around its centre, drawn flat, opaque and untextured, with the
// context's state bits put back afterwards.
#include "markers.h"

#include "vertex_layouts.h"
#include "core/state_access.h"
#include "core/colour.h"

namespace r3ddrv {

namespace {

// The diamond's four tips and tip 1 again, which closes the outline.
constexpr int32_t MarkerTips = 4;
constexpr int32_t MarkerOutlineVertices = MarkerTips + 1;

// The two state words saved at the start of a marker call and written back
// at its end: one pair for the whole driver, used within one call.
struct SavedStates {
    uint32_t enabledBits; // R3dGetState(context, R3dEnableBits)
    uint32_t disableWord; // R3dGetState(context, R3dDisableBits), taken back by code 2
};

SavedStates gSavedStates;
PositionVertex gMarkerVertices[MarkerOutlineVertices];

// Tips left, top, right, bottom of the centre, each coordinate rounded to a
// single-precision float. The record is read once, before any tip is
// written, and every tip goes out whole: no reading back a half-written tip.
void BuildTips(const MarkerPoint *point) {
    const float x = point->x, y = point->y, z = point->z, s = point->halfSize;
    const PositionVertex left{x - s, y, z};
    gMarkerVertices[0] = left;
    gMarkerVertices[1] = PositionVertex{x, y - s, z};
    gMarkerVertices[2] = PositionVertex{x + s, y, z};
    gMarkerVertices[3] = PositionVertex{x, y + s, z};
    gMarkerVertices[4] = left;
}

// One body per marker kind, so each slot is its routine (no shared body
// behind a jump). The colour and the tips are made first, so that the
// calls follow each other with only the context to carry. The save and
// restore look like the overlay bracket's but follow another rule: markers
// keep the depth test on and set the drawing colour, so they do not use it.
template <int32_t Primitive, int32_t VertexCount>
int32_t DrawMarker(Viewport *viewport, const MarkerPoint *point) {
    const R3dContext context = ContextOf(viewport);
    const PackedColour colour = PackOpaque(point->colour);
    BuildTips(point);

    gSavedStates.enabledBits = R3dGetState(context, R3dEnableBits);
    gSavedStates.disableWord = R3dGetState(context, R3dDisableBits);
    R3dSetState(context, R3dDisableBits, R3dBitBlend);
    R3dSetState(context, R3dDisableBits, R3dBitGouraud);
    R3dSetState(context, R3dDisableBits, R3dBitTexture);
    R3dSetState(context, R3dDisableBits, R3dBitAlphaTest);
    R3dSetState(context, R3dDrawColour, colour);
    R3dPrimitive(context, Primitive, R3dFormatPosition, VertexCount, sizeof(PositionVertex),
                 gMarkerVertices);

    R3dSetState(context, R3dEnableBits, gSavedStates.enabledBits);
    return R3dSetState(context, R3dDisableBits, gSavedStates.disableWord);
}

} // namespace

int32_t DrawMarkerPoints(Viewport *viewport, const MarkerPoint *point) {
    return DrawMarker<R3dPoints, MarkerTips>(viewport, point);
}

int32_t DrawMarkerWire(Viewport *viewport, const MarkerPoint *point) {
    return DrawMarker<R3dLineStrip, MarkerOutlineVertices>(viewport, point);
}

int32_t DrawMarkerSolid(Viewport *viewport, const MarkerPoint *point) {
    return DrawMarker<R3dQuad, MarkerTips>(viewport, point);
}

} // namespace r3ddrv
