// DrawSolidFlat and DrawSolidSmooth through the viewport's DrawPolygon slot:
// the states in order, the texture lookup, the four layouts, the primitive
// chosen by vertex count and the result handed back.
#include <algorithm>

#include "polygon_fixture.h"

namespace {

// Draws host polygons in the two solid render modes through the viewport's slot and compares the
// recorded platform calls with literal expectations. Drawing supplies a fresh viewport,
// MakePolygon the input, and Draw returns the calls in order with the primitive last. Tables
// supply the vertex counts, layouts and texture ids. A texture has to be in the channel's list
// before the draw, because the polygon's id is looked up while drawing.
struct CountCase {
    int32_t vertexCount;
    int32_t primitive;
};

// Counts 2, 3 and 4 have a primitive of their own; 0 and 1 go out as polygons just as 5 and 16 do,
// so an empty polygon still makes a primitive call.
const CountCase kCountCases[] = {
    {0, R3dPolygon}, {1, R3dPolygon}, {2, R3dLineList}, {3, R3dTriangle},
    {4, R3dQuad},    {5, R3dPolygon}, {16, R3dPolygon},
};

TEST_F(PolygonTest, SolidPrimitiveFollowsVertexCount) {
    for (int32_t mode : {ModeSolidFlat, ModeSolidSmooth}) {
        Viewport *viewport = Drawing(mode);
        for (const CountCase &c : kCountCases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << c.vertexCount);
            struct Polygon polygon = MakePolygon(c.vertexCount);
            std::vector<PlatformCall> calls = Draw(viewport, polygon);
            ASSERT_FALSE(calls.empty());
            const PlatformCall &primitive = calls.back();
            ASSERT_EQ(primitive.name, "R3dPrimitive");
            EXPECT_EQ(primitive.args[1], c.primitive);
            EXPECT_EQ(primitive.args[3], c.vertexCount);
            // Argument 4 is the stride: 3 flat vertices give 12 x 3 = 36 bytes, and a count of 0
            // gives none.
            EXPECT_EQ(primitive.data.size(), size_t(primitive.args[4]) * c.vertexCount);
        }
    }
}

// One vertex layout with the mode and texture choice that select it. The stride is four bytes per
// letter in fields, so "xyzwuv" gives 6 x 4 = 24.
struct LayoutCase {
    const char *name;
    int32_t mode;
    bool textured;
    int32_t format;
    int32_t stride;
    const char *fields;
};

// The format builds up from 1: vertex colour adds 2 and texture adds 4, so smooth textured is 1 +
// 2 + 4 = 7.
const LayoutCase kLayoutCases[] = {
    {"flat", ModeSolidFlat, false, 1, 12, "xyz"},
    {"smooth", ModeSolidSmooth, false, 3, 28, "xyzrgba"},
    {"flat textured", ModeSolidFlat, true, 5, 24, "xyzwuv"},
    {"smooth textured", ModeSolidSmooth, true, 7, 40, "xyzwuvrgba"},
};

// Each layout carries the host's words unchanged, a signalling NaN and a
// negative zero included, and the one alpha 1 - transparency; with few
// vertices and with many, which write alpha differently.
TEST_F(PolygonTest, SolidLayoutsCopyVerticesBitForBit) {
    AddTexture(7, 900, 1, 2, 1);
    for (const LayoutCase &c : kLayoutCases) {
        for (int32_t count : {5, 16}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << count << " vertices");
            Viewport *viewport = Drawing(c.mode);
            struct Polygon polygon = MakePolygon(count);
            // The odd words sit in vertices 0 to 4 so that the smaller count of 5 still includes
            // them. Each layout carries x and z, but w needs a texture and the colours need smooth
            // mode.
            SetBits(polygon.vertices[0].x, 0x7F800001u);            // signalling NaN
            SetBits(polygon.vertices[1].colour.green, 0xFFC01234u); // negative NaN with payload
            SetBits(polygon.vertices[2].z, 0x80000000u);            // negative zero
            SetBits(polygon.vertices[3].w, 0x00000001u);            // smallest subnormal
            SetBits(polygon.vertices[4].colour.blue, 0x7FA00005u);  // signalling NaN
            polygon.transparency = 0.25f;
            polygon.textureId = c.textured ? 7 : 0;

            // Taken by value: Draw returns a temporary vector, and a reference to its last element
            // would dangle after this statement.
            const PlatformCall primitive = Draw(viewport, polygon).back();
            EXPECT_EQ(primitive, Primitive(R3dPolygon, c.format, count, c.stride));
            std::vector<uint32_t> words = Words(primitive);
            EXPECT_EQ(words, ExpectedWords(polygon, FirstIndices(count), c.fields, 0.75f));
            ASSERT_FALSE(words.empty());
            // Checked against the literal as well, since ExpectedWords reads the same polygon: a
            // NaN made quiet before the draw would match on both sides.
            EXPECT_EQ(words[0], 0x7F800001u);
        }
    }
}

TEST_F(PolygonTest, UntexturedSolidStatesInOrder) {
    struct Polygon polygon = MakePolygon(3);
    polygon.transparency = 0.5f;

    Viewport *flat = Drawing(ModeSolidFlat);
    // Alpha is trunc(0.5 x 255) = 127, the top byte 0x7F. Red 1.0, green 0.5 and blue 0.0 follow
    // from the lowest byte up as FF, 7F and 00.
    EXPECT_EQ(Draw(flat, polygon), (std::vector<PlatformCall>{
                                       State(R3dDrawColour, 0x7F007FFFu),
                                       State(R3dEnableBits, R3dBitBlend),
                                       State(R3dDisableBits, R3dBitTexture),
                                       Primitive(R3dTriangle, 1, 3, 12),
                                   }));

    Viewport *smooth = Drawing(ModeSolidSmooth);
    EXPECT_EQ(Draw(smooth, polygon), (std::vector<PlatformCall>{
                                         State(R3dEnableBits, R3dBitBlend),
                                         State(R3dDisableBits, R3dBitTexture),
                                         Primitive(R3dTriangle, 3, 3, 28),
                                     }));
}

// The texture's handle, then texturing on, then its three bits with the
// operations the texture was loaded with.
TEST_F(PolygonTest, TexturedSolidStatesInOrder) {
    // Across the two entries each of the three operations takes both 1 and 2, so a routine sending
    // a fixed code instead of the entry's would fail on one of them.
    AddTexture(12, 4321, 2, 1, 1);
    AddTexture(13, 4400, 1, 2, 2);
    struct Polygon polygon = MakePolygon(4);
    polygon.textureId = 12;

    Viewport *smooth = Drawing(ModeSolidSmooth);
    EXPECT_EQ(Draw(smooth, polygon), (std::vector<PlatformCall>{
                                         State(R3dDisableBits, R3dBitBlend),
                                         State(R3dTextureHandle, 4321),
                                         State(R3dEnableBits, R3dBitTexture),
                                         State(2, R3dBitBilinear),
                                         State(1, R3dBitModulate),
                                         State(1, R3dBitAlphaTest),
                                         Primitive(R3dQuad, 7, 4, 40),
                                     }));

    polygon.textureId = 13;
    Viewport *flat = Drawing(ModeSolidFlat);
    EXPECT_EQ(Draw(flat, polygon), (std::vector<PlatformCall>{
                                       State(R3dDrawColour, 0xFF007FFFu),
                                       State(R3dDisableBits, R3dBitBlend),
                                       State(R3dTextureHandle, 4400),
                                       State(R3dEnableBits, R3dBitTexture),
                                       State(1, R3dBitBilinear),
                                       State(2, R3dBitModulate),
                                       State(2, R3dBitAlphaTest),
                                       Primitive(R3dQuad, 5, 4, 24),
                                   }));
}

struct LookupCase {
    const char *name;
    int32_t textureId;
    int32_t lookups;
    bool textured;
};

// Id 0 is never looked up; an id the list does not hold draws untextured,
// and so does any id once the entry is gone.
TEST_F(PolygonTest, TextureLookupOnlyForNonzeroIds) {
    AddTexture(5, 777, 1, 1, 1);
    AddTexture(-3, 778, 1, 1, 1);
    // Id -3 shows that the condition is nonzero rather than positive; id 6 shows that a failed
    // search is made once and not repeated.
    const LookupCase cases[] = {
        {"no texture", 0, 0, false},
        {"loaded", 5, 1, true},
        {"negative id loaded", -3, 1, true},
        {"not loaded", 6, 1, false},
    };
    for (int32_t mode : {ModeSolidFlat, ModeSolidSmooth}) {
        for (const LookupCase &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
            // Drawing zeroes the lookup counter, so it has to run before each Draw whose lookups
            // are counted.
            Viewport *viewport = Drawing(mode);
            struct Polygon polygon = MakePolygon(3);
            polygon.textureId = c.textureId;
            std::vector<PlatformCall> calls = Draw(viewport, polygon);
            EXPECT_EQ(Services().findListItemCalls, c.lookups);
            bool textured = std::find(calls.begin(), calls.end(),
                                      State(R3dEnableBits, R3dBitTexture)) != calls.end();
            EXPECT_EQ(textured, c.textured);
            int32_t format = calls.back().args[2];
            // Format bit 4 must agree with the texturing state: 1 or 3 without a texture, 5 or 7
            // with one.
            EXPECT_EQ((format & 4) != 0, c.textured);
        }
    }
}

} // namespace
