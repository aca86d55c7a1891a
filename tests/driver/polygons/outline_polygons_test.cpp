// DrawPointsFlat, DrawPointsSmooth, DrawWireFlat and DrawWireSmooth through
// the DrawPolygon slot: the points, the closed outline, and the segment form
// that the edge mask chooses, in both vertex layouts.
#include "polygon_fixture.h"

namespace {

// Draws polygons through the DrawPolygon slot from tables of cases and compares the last recorded
// call, and the vertex words it carried, with what the case expects. A case lists record indices,
// and ExpectedWords turns them into words using the layout's field letters, so one table of
// outlines serves both the flat and the smooth routine. The last two wireframe and point checks
// cover state instead: the mode flag is read afresh for each draw, and texture states are left
// alone.
struct OutlineCase {
    const char *name;
    int32_t vertexCount;
    uint32_t edgeMask;
    bool allEdges;
    int32_t primitive;
    std::vector<int32_t> vertices; // record indices, in the order passed
};

// Lists the 15 edges that remain as separate segments, 30 indices in all. The remainder makes edge
// 15 run from vertex 15 back to 0.
std::vector<int32_t> SixteenWithout(int32_t hiddenEdge) {
    std::vector<int32_t> vertices;
    for (int32_t edge = 0; edge < 16; ++edge) {
        if (edge == hiddenEdge) continue;
        vertices.push_back(edge);
        vertices.push_back((edge + 1) % 16);
    }
    return vertices;
}

// A strip of 17 indices, since the first vertex is repeated to close the outline.
std::vector<int32_t> ClosedSixteen() {
    std::vector<int32_t> vertices = FirstIndices(16);
    vertices.push_back(0);
    return vertices;
}

// Bit i hides the edge from vertex i to the next, the last edge returning to vertex 0. A zero mask
// or the all-edges flag gives a closed strip; a nonzero mask gives a list of segments, even when
// none of its bits belongs to an edge. With mask 0101 on a square, edges 1 and 3 remain: 1, 2, 3,
// 0. The closed strip has one vertex more than the polygon, so no vertices and no mask still pass
// record 0.
const OutlineCase kOutlineCases[] = {
    {"square, no mask", 4, 0x0, false, R3dLineStrip, {0, 1, 2, 3, 0}},
    {"square, edges 0 and 2 hidden", 4, 0b0101, false, R3dLineList, {1, 2, 3, 0}},
    {"square, every edge hidden", 4, 0b1111, false, R3dLineList, {}},
    {"square, every edge hidden, all-edges flag", 4, 0b1111, true, R3dLineStrip, {0, 1, 2, 3, 0}},
    {"square, only a bit past the edges", 4, 0x10, false, R3dLineList, {0, 1, 1, 2, 2, 3, 3, 0}},
    {"square, only the sign bit", 4, 0x80000000u, false, R3dLineList, {0, 1, 1, 2, 2, 3, 3, 0}},
    {"triangle, closing edge hidden", 3, 0b100, false, R3dLineList, {0, 1, 1, 2}},
    {"segment, first edge hidden", 2, 0b01, false, R3dLineList, {1, 0}},
    {"one vertex, no mask", 1, 0x0, false, R3dLineStrip, {0, 0}},
    {"one vertex, mask past its edge", 1, 0b10, false, R3dLineList, {0, 0}},
    {"one vertex, its edge hidden", 1, 0b1, false, R3dLineList, {}},
    {"no vertices, no mask", 0, 0x0, false, R3dLineStrip, {0}},
    {"no vertices, a mask", 0, 0b1, false, R3dLineList, {}},
    {"sixteen, no mask", 16, 0x0, false, R3dLineStrip, ClosedSixteen()},
    {"sixteen, edge 0 hidden", 16, 0x1, false, R3dLineList, SixteenWithout(0)},
    {"sixteen, closing edge hidden", 16, 0x8000, false, R3dLineList, SixteenWithout(15)},
    {"sixteen, every edge hidden", 16, 0xFFFF, false, R3dLineList, {}},
};

// The stride is four bytes for each letter in fields: "xyz" makes 12 and "xyzrgba" makes 28.
struct LayoutCase {
    int32_t mode;
    int32_t format;
    int32_t stride;
    const char *fields;
};

const LayoutCase kWireLayouts[] = {
    {ModeWireFlat, 1, 12, "xyz"},
    {ModeWireSmooth, 3, 28, "xyzrgba"},
};

TEST_F(PolygonTest, WireframeFollowsEdgeMask) {
    for (const LayoutCase &layout : kWireLayouts) {
        for (const OutlineCase &c : kOutlineCases) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << layout.mode);
            Viewport *viewport = Drawing(layout.mode | (c.allEdges ? ModeAllEdges : 0));
            struct Polygon polygon = MakePolygon(c.vertexCount);
            // The field is signed, so the cast carries the sign-bit case over as the same 32 bits.
            polygon.edgeMask = static_cast<int32_t>(c.edgeMask);
            // Alpha is one minus transparency, hence the 0.75 expected below; the flat layout has
            // no alpha word to show it.
            polygon.transparency = 0.25f;

            // The primitive is the last call of the draw, which also means that no state is
            // restored after it.
            const PlatformCall primitive = Draw(viewport, polygon).back();
            int32_t count = static_cast<int32_t>(c.vertices.size());
            EXPECT_EQ(primitive, Primitive(c.primitive, layout.format, count, layout.stride));
            EXPECT_EQ(Words(primitive), ExpectedWords(polygon, c.vertices, layout.fields, 0.75f));
        }
    }
}

// The flag is read from the viewport at every call: the same viewport draws
// segments again once its mode loses the flag.
TEST_F(PolygonTest, AllEdgesFlagReadAtEveryCall) {
    Viewport *viewport = Drawing(ModeWireFlat | ModeAllEdges);
    struct Polygon polygon = MakePolygon(4);
    polygon.edgeMask = 0b0001;
    EXPECT_EQ(Draw(viewport, polygon).back(), Primitive(R3dLineStrip, 1, 5, 12));
    viewport->ops.SetRenderMode(viewport, ModeWireFlat);
    // Mask 0001 hides one of four edges, which leaves three segments of two vertices, 6; the
    // closed strip above had 4 + 1 = 5.
    EXPECT_EQ(Draw(viewport, polygon).back(), Primitive(R3dLineList, 1, 6, 12));
}

const LayoutCase kPointLayouts[] = {
    {ModePointsFlat, 1, 12, "xyz"},
    {ModePointsSmooth, 3, 28, "xyzrgba"},
};

// Points pass the used vertices, none included, whatever the edge mask.
TEST_F(PolygonTest, PointsPassEachUsedVertex) {
    for (const LayoutCase &layout : kPointLayouts) {
        Viewport *viewport = Drawing(layout.mode);
        // A count of 0 still makes a primitive call, with no vertices.
        for (int32_t count : {0, 1, 2, 4, 5, 16}) {
            SCOPED_TRACE(testing::Message() << count << " vertices, mode " << layout.mode);
            struct Polygon polygon = MakePolygon(count);
            // The same mask would hide two edges of a wireframe square; here it must change
            // nothing.
            polygon.edgeMask = 0b0101;
            polygon.transparency = 0.5f;
            const PlatformCall primitive = Draw(viewport, polygon).back();
            EXPECT_EQ(primitive, Primitive(R3dPoints, layout.format, count, layout.stride));
            EXPECT_EQ(Words(primitive),
                      ExpectedWords(polygon, FirstIndices(count), layout.fields, 0.5f));
        }
    }
}

// Wireframe routines never touch texturing: after a textured solid polygon
// the texture states stay as it left them.
TEST_F(PolygonTest, OutlineRoutinesLeaveTextureStates) {
    AddTexture(3, 640, 1, 1, 1);
    struct Polygon polygon = MakePolygon(4);
    polygon.textureId = 3;
    // The solid draw comes first so that there are texture states for the outline routines to
    // disturb.
    Draw(Drawing(ModeSolidFlat), polygon);
    for (int32_t mode : {ModePointsFlat, ModePointsSmooth, ModeWireFlat, ModeWireSmooth}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        std::vector<PlatformCall> calls = Draw(Drawing(mode), polygon);
        for (const PlatformCall &call : calls) {
            // Only R3dSetState has the state in args[1] and its value in args[2], so other calls
            // are passed over.
            if (call.name != "R3dSetState") continue;
            EXPECT_NE(call.args[1], R3dTextureHandle);
            EXPECT_NE(call.args[2], R3dBitTexture);
        }
        // The polygon still names texture 3, yet no list lookup may be made for it.
        EXPECT_EQ(Services().findListItemCalls, 0);
    }
}

} // namespace
