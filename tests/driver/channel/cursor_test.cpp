// The cursor: visibility, style and its colour clamp, the unsigned clamp of
// SetCursorPosition, the signed one of MoveCursor, and its drawing by
// Present before the swap.
#include <gmock/gmock.h>

#include "channel/cursor.h"
#include "overlay_calls.h"
#include "overlay_fixture.h"

using namespace r3ddrv;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The cursor slots of an open channel are called and the cursor fields read back, and the frame
// that Present draws is compared call by call. Place goes through the slot and so meets its clamp,
// while At writes the fields directly and can set positions the slots would refuse. Present
// empties the call record first, so what it returns belongs to that one frame. The helpers use
// channel.ops, so a channel must be open before they are called.
class CursorTest : public OverlayTest {
  protected:
    void Place(int32_t x, int32_t y) {
        Point2 at{x, y};
        channel.ops.SetCursorPosition(&channel, &at);
    }
    void At(int32_t x, int32_t y) {
        channel.cursorX = x;
        channel.cursorY = y;
    }
    std::vector<PlatformCall> Present() {
        Recorder().calls.clear();
        channel.ops.Present(&channel);
        return Recorder().RenderCalls();
    }
};

struct PositionCase {
    int32_t width, height;
    int32_t startX, startY; // before the call
    int32_t x, y;           // the point, or the move
    int32_t expectedX, expectedY;
};

} // namespace

TEST_F(CursorTest, SetCursorPositionClampsAsUnsignedValues) {
    // The limit is the size less one, compared unsigned: -1 reads as 4294967295, exceeds 639 and
    // becomes 639. With size 0 the limit itself wraps to 4294967295, so 12345 and -9 both stay as
    // given.
    const PositionCase cases[] = {
        {640, 480, 0, 0, 700, 500, 639, 479}, {640, 480, 0, 0, -1, 5, 639, 5},
        {640, 480, 0, 0, 10, -7, 10, 479},    {640, 480, 0, 0, 639, 479, 639, 479},
        {640, 480, 0, 0, 0, 0, 0, 0},         {0, 0, 3, 3, 12345, -9, 12345, -9},
    };
    for (const PositionCase &c : cases) {
        // The size is fixed at the open, so each case opens its own channel and closes it before
        // the next.
        OpenQuietly(c.width, c.height);
        At(c.startX, c.startY);
        Place(c.x, c.y);
        EXPECT_EQ(channel.cursorX, c.expectedX) << c.width << ": " << c.x;
        EXPECT_EQ(channel.cursorY, c.expectedY) << c.height << ": " << c.y;
        CloseChannel(&channel);
    }
}

TEST_F(CursorTest, MoveCursorClampsAsSignedSums) {
    // A negative sum becomes 0, and otherwise a sum above size less one becomes that limit. For
    // size 0 the limit is -1: 10 - 11 = -1 is negative and gives 0, while 10 - 10 = 0 is above the
    // limit and gives -1. So the lower bound is tested first and its result is not limited again.
    const PositionCase cases[] = {
        {640, 480, 10, 10, -700, 0, 0, 10},   {640, 480, 10, 10, 1000, 1000, 639, 479},
        {640, 480, 10, 10, 5, -10, 15, 0},    {640, 480, 639, 0, 1, 0, 639, 0},
        {0, 0, 10, 10, 0, 5, -1, -1},         {0, 0, 10, 10, -11, -10, 0, -1},
        {640, 480, INT32_MAX, 0, 1, 0, 0, 0}, // the sum wraps to a negative value
    };
    for (const PositionCase &c : cases) {
        OpenQuietly(c.width, c.height);
        At(c.startX, c.startY);
        channel.ops.MoveCursor(&channel, c.x, c.y);
        EXPECT_EQ(channel.cursorX, c.expectedX) << c.width << ": " << c.startX << "+" << c.x;
        EXPECT_EQ(channel.cursorY, c.expectedY) << c.height << ": " << c.startY << "+" << c.y;
        CloseChannel(&channel);
    }
}

TEST_F(CursorTest, StyleStoresShapeSizeAndTheClampedColour) {
    OpenQuietly();
    // Components are clamped to 0..1, scaled by 255 and truncated: 2.0 gives FF, -1.0 gives 00,
    // and 0.5 gives 127.5 and so 7F. Red sits in the lowest byte, blue in the third, and the top
    // byte is FF.
    ColourRGB colour{2.0f, -1.0f, 0.5f};
    channel.ops.SetCursorStyle(&channel, 1, 7, &colour);
    EXPECT_EQ(channel.cursorShape, 1);
    EXPECT_EQ(channel.cursorSize, 7);
    EXPECT_EQ(channel.cursorColour, 0xFF7F00FFu);
    // Without a colour the earlier one stays, while shape and size are still stored, a negative
    // size unchanged.
    channel.ops.SetCursorStyle(&channel, 0, -3, nullptr);
    EXPECT_EQ(channel.cursorShape, 0);
    EXPECT_EQ(channel.cursorSize, -3);
    EXPECT_EQ(channel.cursorColour, 0xFF7F00FFu);
    // The value is kept as given, not reduced to 0 or 1.
    channel.ops.SetCursorVisible(&channel, 9);
    EXPECT_EQ(channel.cursorVisible, 9);
}

struct ShapeCase {
    int32_t shape;
    int32_t size;
    std::vector<FixedVertex> vertices; // empty: no primitive
};

TEST_F(CursorTest, PresentDrawsTheShapeInTheBracketBeforeTheSwap) {
    // All cases are centred on (10, 20). Shape 0 gives the ends of a horizontal and then a
    // vertical arm, and shape 1 the corners of a square. Size 0 still draws, with all four points
    // on the centre, and a negative size swaps the ends.
    const ShapeCase cases[] = {
        {0, 3, {Fixed(7, 20), Fixed(13, 20), Fixed(10, 17), Fixed(10, 23)}},
        {1, 3, {Fixed(7, 17), Fixed(13, 17), Fixed(13, 23), Fixed(7, 23)}},
        {0, 0, {Fixed(10, 20), Fixed(10, 20), Fixed(10, 20), Fixed(10, 20)}},
        {0, -3, {Fixed(13, 20), Fixed(7, 20), Fixed(10, 23), Fixed(10, 17)}},
        {2, 3, {}},
        {-1, 3, {}},
    };
    OpenQuietly();
    ColourRGB green{0.0f, 1.0f, 0.0f};
    for (const ShapeCase &c : cases) {
        channel.ops.SetCursorStyle(&channel, c.shape, c.size, &green);
        channel.ops.SetCursorVisible(&channel, 1);
        At(10, 20);
        std::vector<PlatformCall> calls = Present();
        int64_t context = Context();
        // The colour is sent for an unknown shape too; only the primitive is left out.
        std::vector<PlatformCall> middle = {Call("R3dSetState", {context, 50, 0xFF00FF00})};
        if (!c.vertices.empty()) middle.push_back(Call("R3dPrimitive", {context, 5, 0, 4, 12}));
        // The drawing bracket must close before the swap, or the cursor would miss the frame being
        // shown.
        EXPECT_THAT(calls, ElementsAreArray(Joined({BracketBegin(context),
                                                    middle,
                                                    BracketEnd(context),
                                                    {Call("R3dSwapBuffers", {context, 4})}})))
            << "shape " << c.shape << " size " << c.size;
        // Cases without vertices record no primitive, and at(0) would throw for them.
        if (!c.vertices.empty()) {
            EXPECT_EQ(VerticesOf(Recorder().Named("R3dPrimitive").at(0)), c.vertices);
        }
    }
}

TEST_F(CursorTest, AnInvisibleCursorMakesNoCallButTheSwap) {
    OpenQuietly();
    channel.ops.SetCursorStyle(&channel, 0, 3, nullptr);
    channel.ops.SetCursorVisible(&channel, 0);
    // Not even the drawing bracket is opened for a hidden cursor.
    EXPECT_THAT(Present(), ElementsAre(Call("R3dSwapBuffers", {Context(), 4})));
}

TEST_F(CursorTest, CoordinatesBeyondFixedPointWrapAround) {
    OpenQuietly();
    channel.ops.SetCursorStyle(&channel, 0, 1, nullptr);
    channel.ops.SetCursorVisible(&channel, 1);
    // Set past the slots, whose clamp would pull the values into the channel. A signed word with
    // 16 fraction bits holds whole numbers only up to 32767.
    At(40000, -40000);
    Present();
    // The words a 32-bit shift by 16 leaves, worked out by hand: 40000 x 65536
    // = 2621440000 wraps to 2621440000 - 2^32, and -40000 x 65536 to
    // 2^32 - 2621440000; a step of one pixel is 65536 either way.
    const int32_t x = -1673527296, y = 1673527296, pixel = 65536;
    EXPECT_THAT(VerticesOf(Recorder().Named("R3dPrimitive").at(0)),
                ElementsAre(FixedVertex{x - pixel, y, 0}, FixedVertex{x + pixel, y, 0},
                            FixedVertex{x, y - pixel, 0}, FixedVertex{x, y + pixel, 0}));
}
