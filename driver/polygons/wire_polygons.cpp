// DrawWireFlat and DrawWireSmooth: a polygon's closed outline, or only the
// edges its edge mask leaves visible, as one line primitive.
#include "outline_polygons.h"

#include "polygon_states.h"
#include "vertex_layouts.h"
#include "core/state_access.h"

namespace r3ddrv {

namespace {

// The render-mode bit that draws every edge whatever the mask says.
constexpr int32_t AllEdgesFlag = 0x2000;

// The longest list a record allows: two vertices for each of 16 edges. The
// closed outline needs 17.
constexpr int32_t OutlineMaxVertices = 2 * PolygonMaxVertices;
static_assert(OutlineMaxVertices >= PolygonMaxVertices + 2, "room past the closed outline");

// The outline as vertex indices into the record, and its primitive.
struct Outline {
    int32_t primitive;
    int32_t count;
    uint8_t indices[OutlineMaxVertices];
};

union OutlineVertices {
    PositionVertex position[OutlineMaxVertices];
    ColourVertex colour[OutlineMaxVertices];
};

// One outline and one array for the whole driver, used within one call.
Outline gOutline;
OutlineVertices gOutlineVertices;

void Append(Outline *outline, int32_t from, int32_t to) {
    outline->indices[outline->count++] = static_cast<uint8_t>(from);
    outline->indices[outline->count++] = static_cast<uint8_t>(to);
}

// Bit i of the mask hides edge i, from vertex i to vertex i + 1; the last
// edge closes the polygon back to vertex 0. A mask of 0, or the all-edges
// flag, draws the closed outline, which repeats vertex 0 at the end (a
// polygon without vertices then draws the record's vertex 0 alone). Any
// other mask, even one with only bits past the last edge, draws the edges
// as separate segments.
bool DrawsClosedOutline(Viewport *viewport, const struct Polygon *polygon) {
    return polygon->edgeMask == 0 || (viewport->renderMode & AllEdgesFlag) != 0;
}

// The segment form as vertex indices into the record.
const Outline &BuildSegments(const struct Polygon *polygon) {
    Outline *outline = &gOutline;
    int32_t count = UsedVertexCount(polygon);
    uint32_t hidden = static_cast<uint32_t>(polygon->edgeMask);
    outline->primitive = R3dLineList;
    outline->count = 0;
    for (int32_t i = 0; i + 1 < count; ++i)
        if ((hidden & (1u << i)) == 0) Append(outline, i, i + 1);
    // Without vertices there is no closing edge: the list stays empty.
    if (count > 0 && (hidden & (1u << (count - 1))) == 0) Append(outline, count - 1, 0);
    return *outline;
}

// Writes the outline in the layout with write(out, vertex); the closed
// outline straight from the record, the segments through their indices.
// writeFollowed(out, vertex) serves where the next entry of the array is
// written after it or not used at all, and may write onto that one: the
// closed outline fills at most 17 of the array's 32 entries.
template <typename Layout, typename Write, typename WriteFollowed>
int32_t DrawOutline(Viewport *viewport, const struct Polygon *polygon, Layout *vertices,
                    R3dVertexFormat format, Write write, WriteFollowed writeFollowed) {
    R3dContext context = ContextOf(viewport);
    if (DrawsClosedOutline(viewport, polygon)) {
        int32_t count = UsedVertexCount(polygon);
        for (int32_t i = 0; i < count; ++i)
            writeFollowed(&vertices[i], polygon->vertices[i]);
        writeFollowed(&vertices[count], polygon->vertices[0]);
        return R3dPrimitive(context, R3dLineStrip, format, static_cast<uint16_t>(count + 1),
                            sizeof(Layout), vertices);
    }
    const Outline &outline = BuildSegments(polygon);
    for (int32_t i = 0; i < outline.count; ++i)
        write(&vertices[i], polygon->vertices[outline.indices[i]]);
    return R3dPrimitive(context, outline.primitive, format, static_cast<uint16_t>(outline.count),
                        sizeof(Layout), vertices);
}

} // namespace

int32_t DrawWireFlat(Viewport *viewport, const struct Polygon *polygon) {
    R3dContext context = ContextOf(viewport);
    SendFlatColour(context, polygon);
    SendTransparency(context, polygon->transparency);
    return DrawOutline(
        viewport, polygon, gOutlineVertices.position, R3dFormatPosition,
        [](PositionVertex *out, const Vertex &vertex) { WritePosition(out, vertex); },
        // 16 bytes: the extra word lands on the next entry's x.
        [](PositionVertex *out, const Vertex &vertex) { Copy16(&out->x, &vertex.x); });
}

int32_t DrawWireSmooth(Viewport *viewport, const struct Polygon *polygon) {
    R3dContext context = ContextOf(viewport);
    const float alpha = VertexAlpha(polygon);
    // No state 50: each vertex brings its own colour.
    SendTransparency(context, polygon->transparency);
    return WithAlphaFor(UsedVertexCount(polygon), alpha, [&](const auto &vertexAlpha) {
        auto write = [&vertexAlpha](ColourVertex *out, const Vertex &vertex) {
            WriteColour(out, vertex, vertexAlpha);
        };
        return DrawOutline(viewport, polygon, gOutlineVertices.colour, R3dFormatPositionColour,
                           write, write);
    });
}

} // namespace r3ddrv
