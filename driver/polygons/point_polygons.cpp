// DrawPointsFlat and DrawPointsSmooth: a polygon's vertices as single points.
#include "outline_polygons.h"

#include "vertex_layouts.h"
#include "core/state_access.h"
#include "core/colour.h"

namespace r3ddrv {

namespace {

// One array for the whole driver: the points of one polygon at a time.
union PointVertices {
    PositionVertex position[PositionArrayEntries];
    ColourVertex colour[PolygonMaxVertices];
};

PointVertices gPointVertices;

} // namespace

int32_t DrawPointsFlat(Viewport *viewport, const struct Polygon *polygon) {
    R3dContext context = ContextOf(viewport);
    int32_t count = UsedVertexCount(polygon);
    // Flat points are always opaque: no alpha from the transparency, and the
    // blending bit is left as it is.
    R3dSetState(context, R3dDrawColour, PackOpaque(polygon->colour));
    WritePositions(gPointVertices.position, polygon->vertices, count);
    return R3dPrimitive(context, R3dPoints, R3dFormatPosition, static_cast<uint16_t>(count),
                        sizeof(PositionVertex), &gPointVertices);
}

int32_t DrawPointsSmooth(Viewport *viewport, const struct Polygon *polygon) {
    R3dContext context = ContextOf(viewport);
    int32_t count = UsedVertexCount(polygon);
    WithAlphaFor(count, VertexAlpha(polygon), [&](const auto &alpha) {
        for (int32_t i = 0; i < count; ++i)
            WriteColour(&gPointVertices.colour[i], polygon->vertices[i], alpha);
    });
    return R3dPrimitive(context, R3dPoints, R3dFormatPositionColour, static_cast<uint16_t>(count),
                        sizeof(ColourVertex), &gPointVertices);
}

} // namespace r3ddrv
