// Lines, rectangles and polygons: one primitive in format 0 inside the
// bracket, in the text colour, with the vertices in the order of the rules.
#include <gmock/gmock.h>

#include "overlay_calls.h"
#include "overlay_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Checks each shape twice: the complete list of rendering calls against ShapeCalls, then the
// vertex words of its primitive through Drawn. SetUp opens the channel and sets a known text
// colour, which ShapeCalls reads back when it builds the expected colour call. Tests that draw
// repeatedly clear the recorder before each shape, because Drawn looks at the first primitive
// recorded.
class ShapesTest : public OverlayTest {
  protected:
    void SetUp() override {
        OverlayTest::SetUp();
        OpenQuietly();
        channel.textColourPacked = 0xFF00AA55;
    }

    // The calls of one shape: bracket, colour, the primitive.
    std::vector<PlatformCall> ShapeCalls(int64_t primitive, int64_t count) {
        int64_t c = Context();
        return Joined({BracketBegin(c),
                       {Call("R3dSetState", {c, 50, channel.textColourPacked}),
                        Call("R3dPrimitive", {c, primitive, 0, count, 12})},
                       BracketEnd(c)});
    }

    std::vector<FixedVertex> Drawn() { return VerticesOf(Recorder().Named("R3dPrimitive").at(0)); }
};

} // namespace

TEST_F(ShapesTest, ALineIsOneSegment) {
    Point2 from{0, 0}, to{639, 479};
    channel.ops.DrawLine(&channel, &from, &to);
    EXPECT_THAT(Recorder().RenderCalls(), ElementsAreArray(ShapeCalls(5, 2)));
    EXPECT_THAT(Drawn(),
                ElementsAre(FixedVertex{0, 0, 0}, FixedVertex{639 * 65536, 479 * 65536, 0}));
}

TEST_F(ShapesTest, ARectangleRunsFromAAlongXToB) {
    // The first corner has the larger y, so the expected order shows that the corners are used as
    // given and not sorted.
    Point2 a{10, 20}, b{30, 5};
    channel.ops.DrawRectangle(&channel, &a, &b);
    EXPECT_THAT(Recorder().RenderCalls(), ElementsAreArray(ShapeCalls(10, 4)));
    EXPECT_THAT(Drawn(), ElementsAre(Fixed(10, 20), Fixed(30, 20), Fixed(30, 5), Fixed(10, 5)));
}

TEST_F(ShapesTest, PolygonsPassTheirPointsInOrder) {
    Point2 points[16];
    for (int32_t i = 0; i < 16; ++i)
        points[i] = {i * 3, -i};
    // 16 is the largest count drawn. A count of 0 still makes the bracket, the colour call and a
    // primitive without vertices.
    for (int32_t count : {3, 16, 0}) {
        Recorder().calls.clear();
        channel.ops.DrawPolygon2D(&channel, count, points);
        EXPECT_THAT(Recorder().RenderCalls(), ElementsAreArray(ShapeCalls(9, count))) << count;
        std::vector<FixedVertex> expected;
        for (int32_t i = 0; i < count; ++i)
            expected.push_back(Fixed(i * 3, -i));
        EXPECT_EQ(Drawn(), expected) << count;
    }
}

TEST_F(ShapesTest, NegativeCoordinatesPassAsTheirFixedPointForm) {
    // The extremes of 16.16 fixed point: -32768 * 65536 is exactly INT32_MIN, and 32767 is the
    // largest whole number that fits.
    Point2 from{-1, -32768}, to{32767, 5};
    channel.ops.DrawLine(&channel, &from, &to);
    EXPECT_THAT(Drawn(), ElementsAre(FixedVertex{-65536, INT32_MIN, 0},
                                     FixedVertex{32767 * 65536, 5 * 65536, 0}));
}

TEST_F(ShapesTest, PolygonsTheBufferCannotHoldAreNotDrawn) {
    Point2 points[17] = {};
    for (int32_t count : {17, 1000, -1, INT32_MIN}) {
        Recorder().calls.clear();
        channel.ops.DrawPolygon2D(&channel, count, points);
        // The whole record is checked, so a refused polygon must not even open the bracket.
        EXPECT_THAT(Recorder().calls, IsEmpty()) << count;
    }
}

TEST_F(ShapesTest, ShapesUseTheLatestTextColour) {
    Point2 a{1, 2}, b{3, 4};
    ColourRGB red{1.0f, 0.0f, 0.0f};
    channel.ops.SetTextColours(&channel, &red, nullptr);
    channel.ops.DrawRectangle(&channel, &a, &b);
    // The bracket makes five R3dSetState calls, indices 0 to 4, so index 5 is the colour. Red is
    // the lowest byte.
    EXPECT_EQ(Recorder().Named("R3dSetState").at(5),
              Call("R3dSetState", {Context(), 50, 0xFF0000FF}));
}
