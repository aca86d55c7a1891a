// DrawMarkerPoints, DrawMarkerWire and DrawMarkerSolid through the viewport's
// DrawPoint slot: the saved and restored state words around a flat, opaque,
// untextured diamond, its tips, and the result of the last restore.
#include "polygon_fixture.h"

namespace {

// Sends markers through a viewport's DrawPoint slot in each render mode and checks the recorded
// calls: their full order once, then the tip coordinates, the colour word and the return value
// separately. MakeMarker fills the record with a byte pattern before setting the fields that
// matter, so a routine that read other words would get nonsense. Mark clears the recorder before
// drawing, which gives the calls fixed places: index 6 is the colour and index 7 the primitive.
MarkerPoint MakeMarker(float x, float y, float z, float halfSize, ColourRGB colour) {
    MarkerPoint point;
    memset(&point, 0x5A, sizeof point); // the leading words are the host's
    point.x = x;
    point.y = y;
    point.z = z;
    point.halfSize = halfSize;
    point.colour = colour;
    return point;
}

// Copied with memcpy because the recorded bytes need not be aligned for floats.
std::vector<float> Floats(const PlatformCall &call) {
    std::vector<float> values(call.data.size() / 4);
    if (!values.empty()) memcpy(values.data(), call.data.data(), values.size() * 4);
    return values;
}

// What a render mode should draw: points and the quad take the four tips, while a line strip needs
// a fifth vertex to close the diamond.
struct KindCase {
    int32_t mode;
    int32_t primitive;
    int32_t count;
};

// The shading bits of the mode change nothing.
const KindCase kKinds[] = {
    {ModePointsFlat, R3dPoints, 4},  {ModePointsSmooth, R3dPoints, 4},
    {ModeWireFlat, R3dLineStrip, 5}, {ModeWireSmooth | ModeAllEdges, R3dLineStrip, 5},
    {ModeSolidFlat, R3dQuad, 4},     {ModeSolidSmooth, R3dQuad, 4},
};

class MarkerTest : public PolygonTest {
  protected:
    std::vector<PlatformCall> Mark(Viewport *viewport, const MarkerPoint &point) {
        Recorder().calls.clear();
        viewport->ops.DrawPoint(viewport, &point);
        return Recorder().calls;
    }
};

TEST_F(MarkerTest, SavesDrawsFlatOpaqueAndRestores) {
    // The words left by a transparent, smooth, textured polygon.
    Recorder().stateWord1 = 0x00604507;
    // This word is the bitwise complement of the first: one holds the bits that are on, the other
    // those that are off. The expected restore therefore enables the first word and then disables
    // the second.
    Recorder().stateWord2 = 0xFF9FBAF8;
    MarkerPoint point = MakeMarker(10, 20, 0.5f, 2, ColourRGB{0.0f, 1.0f, 0.0f});
    for (const KindCase &kind : kKinds) {
        SCOPED_TRACE(testing::Message() << "mode " << kind.mode);
        Viewport *viewport = Drawing(kind.mode);
        R3dContext context = Context();
        EXPECT_EQ(Mark(viewport, point), (std::vector<PlatformCall>{
                                             Call("R3dGetState", {context, 1}),
                                             Call("R3dGetState", {context, 2}),
                                             State(R3dDisableBits, R3dBitBlend),
                                             State(R3dDisableBits, R3dBitGouraud),
                                             State(R3dDisableBits, R3dBitTexture),
                                             State(R3dDisableBits, R3dBitAlphaTest),
                                             State(R3dDrawColour, 0xFF00FF00u),
                                             Primitive(kind.primitive, 1, kind.count, 12),
                                             State(R3dEnableBits, 0x00604507u),
                                             State(R3dDisableBits, 0xFF9FBAF8u),
                                         }));
    }
}

// Tips run left, top, right, bottom, where top is the smaller y. For centre (10, 20) and half size
// 2 they are (8, 20), (10, 18), (12, 20) and (10, 22).
struct TipCase {
    const char *name;
    float x, y, z, halfSize;
    std::vector<float> tips; // x, y, z of tips 1 to 4
};

// A negative half size is not refused; it swaps opposite tips, so the first one lies at 0 - (-1) =
// 1. Size 0 puts all four on the centre.
const TipCase kTipCases[] = {
    {"centre (10, 20, 0.5), half size 2",
     10,
     20,
     0.5f,
     2,
     {8, 20, 0.5f, 10, 18, 0.5f, 12, 20, 0.5f, 10, 22, 0.5f}},
    {"half size 0", -3, 4, 1, 0, {-3, 4, 1, -3, 4, 1, -3, 4, 1, -3, 4, 1}},
    {"negative half size", 0, 0, 0, -1, {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0}},
    // 2^24 + 1 has no single-precision value: it rounds to 2^24.
    {"sums rounded to single precision",
     16777216,
     0,
     0,
     1,
     {16777215, 0, 0, 16777216, -1, 0, 16777216, 0, 0, 16777216, 1, 0}},
};

TEST_F(MarkerTest, TipsAroundTheCentre) {
    for (const KindCase &kind : kKinds) {
        Viewport *viewport = Drawing(kind.mode);
        for (const TipCase &c : kTipCases) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << kind.mode);
            MarkerPoint point = MakeMarker(c.x, c.y, c.z, c.halfSize, ColourRGB{1, 1, 1});
            std::vector<float> expected = c.tips;
            // The strip ends where it began, so the three coordinates of tip 1 are expected once
            // more.
            if (kind.count == 5)
                expected.insert(expected.end(), c.tips.begin(), c.tips.begin() + 3);
            // Two state reads, four disabled bits and the colour come first, at indices 0 to 6.
            EXPECT_EQ(Floats(Mark(viewport, point).at(7)), expected);
        }
    }
}

// The colour is opaque and unclamped, like any PackedColour.
TEST_F(MarkerTest, ColourWord) {
    // Each component is multiplied by 255 and cut: 0.999 gives 254, FE. Without a clamp 1.2 gives
    // 306, 0x132, whose upper bit runs into the green byte.
    struct {
        ColourRGB colour;
        PackedColour word;
    } const cases[] = {
        {{0.0f, 1.0f, 0.0f}, 0xFF00FF00u},
        {{1.0f, 0.5f, 0.0f}, 0xFF007FFFu},
        {{0.999f, 0.0f, 0.25f}, 0xFF3F00FEu},
        {{1.2f, 0.0f, 0.0f}, 0xFF000132u},
    };
    Viewport *viewport = Drawing(ModeSolidFlat);
    for (const auto &c : cases) {
        MarkerPoint point = MakeMarker(0, 0, 0, 1, c.colour);
        EXPECT_EQ(Mark(viewport, point).at(6), State(R3dDrawColour, c.word));
    }
}

// The result is the second restore's, not the primitive's.
TEST_F(MarkerTest, ResultOfLastRestore) {
    // 99 is not among the scripted results, so handing back the primitive's result would fail for
    // each of them.
    Recorder().primitiveResult = 99;
    for (const KindCase &kind : kKinds) {
        Viewport *viewport = Drawing(kind.mode);
        for (int32_t scripted : {0, -4, 31337}) {
            Recorder().setStateResult = scripted;
            MarkerPoint point = MakeMarker(1, 2, 3, 4, ColourRGB{0, 0, 1});
            // Called directly because Mark drops the return value.
            EXPECT_EQ(viewport->ops.DrawPoint(viewport, &point), scripted);
        }
    }
}

} // namespace
