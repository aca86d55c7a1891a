// The colour and transparency states of every polygon routine: the flat
// colour word with alpha trunc((1 - transparency) x 255), the blending bit
// from the bit-pattern test against 1/255, the vertex alpha of the smooth
// layouts, and the points routines that ignore blending.
#include <algorithm>

#include "polygon_fixture.h"

namespace {

struct TransparencyCase {
    const char *name;
    ColourRGB colour;
    uint32_t transparencyBits;
    PackedColour flatWord;   // solid and wireframe, flat
    PackedColour opaqueWord; // flat points: alpha always 255
    bool transparent;
};

constexpr ColourRGB kOrange{1.0f, 0.5f, 0.0f};

const TransparencyCase kCases[] = {
    {"opaque", kOrange, 0x00000000u /* 0 */, 0xFF007FFFu, 0xFF007FFFu, false},
    {"half", kOrange, 0x3F000000u /* 0.5 */, 0x7F007FFFu, 0xFF007FFFu, true},
    {"clear", kOrange, 0x3F800000u /* 1 */, 0x00007FFFu, 0xFF007FFFu, true},
    {"1/256 is below 1/255", kOrange, 0x3B800000u, 0xFE007FFFu, 0xFF007FFFu, false},
    {"0.01", kOrange, 0x3C23D70Au, 0xFC007FFFu, 0xFF007FFFu, true},
    // The nearest float to 1/255 lies just above it: 255 t exceeds 1, alpha 253.
    {"exactly the threshold", kOrange, 0x3B808081u, 0xFD007FFFu, 0xFF007FFFu, true},
    {"one step below the threshold", kOrange, 0x3B808080u, 0xFE007FFFu, 0xFF007FFFu, false},
    {"negative zero", kOrange, 0x80000000u, 0xFF007FFFu, 0xFF007FFFu, false},
    // trunc(1.5 x 255) = 382 wraps out of the top byte: 126 remains.
    {"negative", kOrange, 0xBF000000u /* -0.5 */, 0x7E007FFFu, 0xFF007FFFu, false},
    // 1.2 x 255 = 306 carries into green; nothing is clamped or masked.
    {"unclamped colour", ColourRGB{1.2f, 0.0f, 0.5f}, 0x00000000u, 0xFF7F0132u, 0xFF7F0132u, false},
};

bool Sends(const std::vector<PlatformCall> &calls, uint16_t code) {
    return std::any_of(calls.begin(), calls.end(), [code](const PlatformCall &call) {
        return call.name == "R3dSetState" && call.args[1] == code;
    });
}

TEST_F(PolygonTest, FlatColourAndBlendingFollowTransparency) {
    for (const TransparencyCase &c : kCases) {
        SCOPED_TRACE(c.name);
        struct Polygon polygon = MakePolygon(3);
        polygon.colour = c.colour;
        SetBits(polygon.transparency, c.transparencyBits);

        for (int32_t mode : {ModeSolidFlat, ModeWireFlat}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode);
            std::vector<PlatformCall> calls = Draw(Drawing(mode), polygon);
            ASSERT_GE(calls.size(), 3u);
            EXPECT_EQ(calls[0], State(R3dDrawColour, c.flatWord));
            EXPECT_EQ(calls[1], State(c.transparent ? R3dEnableBits : R3dDisableBits, R3dBitBlend));
        }
    }
}

TEST_F(PolygonTest, SmoothRoutinesBlendAndCarryAlphaPerVertex) {
    for (const TransparencyCase &c : kCases) {
        SCOPED_TRACE(c.name);
        struct Polygon polygon = MakePolygon(3);
        SetBits(polygon.transparency, c.transparencyBits);
        float alpha = 1.0f - polygon.transparency;

        for (int32_t mode : {ModeSolidSmooth, ModeWireSmooth}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode);
            std::vector<PlatformCall> calls = Draw(Drawing(mode), polygon);
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ(calls[0], State(c.transparent ? R3dEnableBits : R3dDisableBits, R3dBitBlend));
            EXPECT_FALSE(Sends(calls, R3dDrawColour));
            std::vector<uint32_t> words = Words(calls.back());
            ASSERT_EQ(words.size() % 7, 0u);
            for (size_t i = 6; i < words.size(); i += 7)
                EXPECT_EQ(words[i], Bits(alpha));
        }
    }
}

// Flat points are opaque whatever the transparency and never touch the
// blending bit; smooth points send no state at all.
TEST_F(PolygonTest, PointRoutinesIgnoreBlending) {
    for (const TransparencyCase &c : kCases) {
        SCOPED_TRACE(c.name);
        struct Polygon polygon = MakePolygon(3);
        polygon.colour = c.colour;
        SetBits(polygon.transparency, c.transparencyBits);

        EXPECT_EQ(Draw(Drawing(ModePointsFlat), polygon),
                  (std::vector<PlatformCall>{State(R3dDrawColour, c.opaqueWord),
                                             Primitive(R3dPoints, 1, 3, 12)}));

        std::vector<PlatformCall> smooth = Draw(Drawing(ModePointsSmooth), polygon);
        ASSERT_EQ(smooth.size(), 1u);
        EXPECT_EQ(smooth[0], Primitive(R3dPoints, 3, 3, 28));
        EXPECT_EQ(Words(smooth[0]),
                  ExpectedWords(polygon, {0, 1, 2}, "xyzrgba", 1.0f - polygon.transparency));
    }
}

} // namespace
