// Lines, rectangles and polygons in screen pixels, each one primitive in the
// text colour inside the overlay drawing bracket.
#include "shapes.h"

#include "overlay_bracket.h"
#include "overlay_vertex.h"
#include "core/state_access.h"

namespace r3ddrv {

namespace {

constexpr int32_t kMaxPolygonPoints = 16;

void DrawOverlayPrimitive(Channel *channel, int32_t primitive, const OverlayVertex *vertices,
                          uint16_t count) {
    R3dContext context = ContextOf(channel);
    BeginOverlayDraw(context);
    R3dSetState(context, R3dDrawColour, channel->textColourPacked);
    R3dPrimitive(context, primitive, OverlayFormat, count, OverlayStride, vertices);
    EndOverlayDraw(context);
}

OverlayVertex VertexOf(int32_t x, int32_t y) {
    return OverlayVertexAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

} // namespace

int32_t DrawLine(Channel *channel, const Point2 *from, const Point2 *to) {
    const OverlayVertex line[2] = {VertexOf(from->x, from->y), VertexOf(to->x, to->y)};
    DrawOverlayPrimitive(channel, R3dLineList, line, 2);
    return 0;
}

int32_t DrawRectangle(Channel *channel, const Point2 *a, const Point2 *b) {
    const OverlayVertex corners[4] = {VertexOf(a->x, a->y), VertexOf(b->x, a->y),
                                      VertexOf(b->x, b->y), VertexOf(a->x, b->y)};
    DrawOverlayPrimitive(channel, R3dQuad, corners, 4);
    return 0;
}

int32_t DrawPolygon2D(Channel *channel, int32_t count, const Point2 *points) {
    // A polygon the fixed buffer cannot hold is not drawn at all: a part of
    // it would be a different shape, and a negative count has no shape.
    if (count < 0 || count > kMaxPolygonPoints) return 0;
    OverlayVertex vertices[kMaxPolygonPoints];
    for (int32_t i = 0; i < count; ++i)
        vertices[i] = VertexOf(points[i].x, points[i].y);
    DrawOverlayPrimitive(channel, R3dPolygon, vertices, static_cast<uint16_t>(count));
    return 0;
}

} // namespace r3ddrv
