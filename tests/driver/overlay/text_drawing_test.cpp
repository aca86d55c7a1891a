// Text: the bracket, the background box in 16.16 fixed point, one 1-bit
// bitmap per glyph at the pen, the pen's advance by the cell width, the
// colours and their clamp, and "Hello" in the real default font.
#include <gmock/gmock.h>

#include <math.h>

#include "overlay_calls.h"
#include "overlay_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Draws strings through the channel and compares the recorded calls, box vertices and glyph bytes
// with values worked out from the cell size; further tests set colours and read back both the
// stored floats and the packed words. SetUp opens the channel and writes two distinct packed
// colours straight into it, so a call that used the wrong one would show. Draw empties the
// recorder first, so each check sees only its own string.
constexpr PackedColour kTextColour = 0xFF123456;
constexpr PackedColour kBoxColour = 0xFF654321;

class TextDrawingTest : public OverlayTest {
  protected:
    void SetUp() override {
        OverlayTest::SetUp();
        OpenQuietly();
        channel.textColourPacked = kTextColour;
        channel.textBackgroundPacked = kBoxColour;
        channel.textTransparent = 0;
    }

    void Draw(int32_t x, int32_t y, const char *text) {
        Recorder().calls.clear();
        Point2 at{x, y};
        channel.ops.DrawString(&channel, &at, text);
    }

    // The defaults are the default font's cell. The 4 after width and height is the bytes in a
    // row, 6 pixels padded to 32 bits; x and y are the pen as plain integers, not fixed point.
    PlatformCall Bitmap(int64_t x, int64_t y, int64_t width = 6, int64_t height = 12) {
        return Call("R3dBitmap", {Context(), 0, 1, width, height, 4, 0, 0, x, y, 0, 1});
    }
};

} // namespace

TEST_F(TextDrawingTest, TwoCharactersDrawTheBoxThenOneBitmapEachAtThePen) {
    Draw(10, 20, "AB");
    int64_t c = Context();
    EXPECT_THAT(
        Recorder().RenderCalls(),
        ElementsAreArray(Joined(
            {BracketBegin(c),
             {Call("R3dSetState", {c, 50, kBoxColour}), Call("R3dPrimitive", {c, 10, 0, 4, 12}),
              Call("R3dSetState", {c, 50, kTextColour}), Bitmap(10, 20), Bitmap(16, 20)},
             BracketEnd(c)})));
    // Two cells of 6 x 12 from (10, 20): the right edge is 10 + 2 * 6 = 22 and the bottom 20 + 12
    // = 32.
    EXPECT_THAT(VerticesOf(Recorder().Named("R3dPrimitive").at(0)),
                ElementsAre(Fixed(10, 20), Fixed(22, 20), Fixed(22, 32), Fixed(10, 32)));
}

TEST_F(TextDrawingTest, ACodeWithoutAGlyphDrawsNothingButTheBoxAndPenCoverIt) {
    // The default font has no glyph for code 127.
    ASSERT_EQ(Selected()->block->glyphOffset[127], NoGlyph);
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \x7F escape.
    Draw(0, 0,
         "A\x7F"
         "B");
    // The missing glyph still moves the pen by 6, so B lands at 12, and the box is three cells
    // wide, 18.
    EXPECT_THAT(Recorder().Named("R3dBitmap"), ElementsAre(Bitmap(0, 0), Bitmap(12, 0)));
    EXPECT_THAT(VerticesOf(Recorder().Named("R3dPrimitive").at(0)),
                ElementsAre(Fixed(0, 0), Fixed(18, 0), Fixed(18, 12), Fixed(0, 12)));
}

TEST_F(TextDrawingTest, HighCodesUseTheirOwnGlyphs) {
    const FontBlock *block = Selected()->block;
    // Where char is signed these bytes are -23 and -1, so the drawing has to take them as unsigned
    // to reach glyphs 0xE9 and 0xFF.
    Draw(0, 0, "\xE9\xFF");
    std::vector<PlatformCall> bitmaps = Recorder().Named("R3dBitmap");
    ASSERT_EQ(bitmaps.size(), 2u);
    EXPECT_EQ(bitmaps[0].data, CellOf(block, 0xE9));
    EXPECT_EQ(bitmaps[1].data, CellOf(block, 0xFF));
}

TEST_F(TextDrawingTest, TransparentTextHasNoBoxAndNoBackgroundColour) {
    // The value 7 shows that the flag is stored as given and that a nonzero value other than 1
    // also counts as transparent.
    channel.ops.SetTextTransparent(&channel, 7);
    EXPECT_EQ(channel.textTransparent, 7);
    Draw(3, 4, "A");
    int64_t c = Context();
    EXPECT_THAT(Recorder().RenderCalls(),
                ElementsAreArray(Joined({BracketBegin(c),
                                         {Call("R3dSetState", {c, 50, kTextColour}), Bitmap(3, 4)},
                                         BracketEnd(c)})));
}

TEST_F(TextDrawingTest, EmptyTextOrNoSelectedFontMakesNoCallAtAll) {
    Draw(0, 0, "");
    EXPECT_THAT(Recorder().calls, IsEmpty());
    // Id 42 is not in the table, so this leaves no font selected.
    channel.ops.SelectFont(&channel, 42);
    Draw(0, 0, "A");
    EXPECT_THAT(Recorder().calls, IsEmpty());
}

TEST_F(TextDrawingTest, NegativeAndFarPositionsWrapInFixedPoint) {
    // The bitmap takes the position unchanged, while the box needs 40000 * 65536, which is beyond
    // a signed 32-bit word and wraps.
    Draw(-5, 40000, "A");
    EXPECT_THAT(Recorder().Named("R3dBitmap"), ElementsAre(Bitmap(-5, 40000)));
    // The words worked out by hand: -5 * 65536, 1 * 65536, and 40000 and
    // 40012 times 65536 wrapped to 32 bits (0x9C400000, 0x9C4C0000).
    constexpr int32_t kLeft = -327680;
    constexpr int32_t kRight = 65536;
    constexpr int32_t kTop = int32_t(0x9C400000u);
    constexpr int32_t kBottom = int32_t(0x9C4C0000u);
    EXPECT_THAT(VerticesOf(Recorder().Named("R3dPrimitive").at(0)),
                ElementsAre(FixedVertex{kLeft, kTop, 0}, FixedVertex{kRight, kTop, 0},
                            FixedVertex{kRight, kBottom, 0}, FixedVertex{kLeft, kBottom, 0}));
}

TEST_F(TextDrawingTest, WideFontsPassTheirCellAndPaddedRows) {
    // Ten digits are the five bytes that 33 pixels need; the row is padded to 8. The glyph also
    // loads without a closing ENDCHAR.
    MapFont("wide.bdf", "FONTBOUNDINGBOX 33 1\nENCODING 65\nBITMAP\n8000000080\n");
    ASSERT_EQ(channel.ops.LoadFont(&channel, 2, "wide.bdf"), ResultOk);
    channel.ops.SelectFont(&channel, 2);
    Draw(1, 2, "AA");
    std::vector<PlatformCall> bitmaps = Recorder().Named("R3dBitmap");
    ASSERT_EQ(bitmaps.size(), 2u);
    // The second A is one cell further on, 1 + 33 = 34, with rows of 8 bytes.
    EXPECT_EQ(bitmaps[1], Call("R3dBitmap", {Context(), 0, 1, 33, 1, 8, 0, 0, 34, 2, 0, 1}));
    EXPECT_THAT(bitmaps[0].data, ElementsAre(0x80, 0, 0, 0, 0x80, 0, 0, 0));
}

TEST_F(TextDrawingTest, HelloHandsTheRenderingLibraryTheRowsOfTheFile) {
    ReferenceFont reference = ReadReferenceFont(BuiltFontPath("6x12.bdf"));
    Draw(100, 50, "Hello");
    std::vector<PlatformCall> bitmaps = Recorder().Named("R3dBitmap");
    ASSERT_EQ(bitmaps.size(), 5u);
    const char *text = "Hello";
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bitmaps[i], Bitmap(100 + 6 * i, 50));
        // 12 rows of 4 bytes.
        ASSERT_EQ(bitmaps[i].data.size(), 48u);
        EXPECT_EQ(bitmaps[i].data, reference.cells.at(text[i])) << text[i];
    }
    // The H of the file: its bar in row 6, its stems elsewhere.
    EXPECT_EQ(bitmaps[0].data[6 * 4], 0xF8);
    // 0x88 is 10001000, the two stems at pixels 0 and 4; the bar's 0xF8 is 11111000 and joins
    // them.
    EXPECT_EQ(bitmaps[0].data[3 * 4], 0x88);
}

// One component before and after the clamp, and the byte it packs to. The byte is cut, not
// rounded: 0.5 * 255 = 127.5 gives 127, and 0.999999 gives 254.
struct ClampCase {
    float given;
    float stored;
    uint32_t byte;
};

TEST_F(TextDrawingTest, ColoursAreClampedByTheirBitsAndPackedOpaque) {
    const ClampCase cases[] = {
        {1.5f, 1.0f, 255},
        {-0.2f, 0.0f, 0},
        {0.5f, 0.5f, 127},
        {1.0f, 1.0f, 255},
        {0.0f, 0.0f, 0},
        {INFINITY, 1.0f, 255},
        {-INFINITY, 0.0f, 0},
        {NAN, 1.0f, 255},
        {-NAN, 0.0f, 0},
        {0.999999f, 0.999999f, 254},
        {1.0f / 255.0f, 1.0f / 255.0f, 1},
    };
    for (const ClampCase &c : cases) {
        // The case's value goes through red and blue here and through green in the box, so all
        // three positions are tried. The fixed 0.25 gives 63.75, cut to 63.
        ColourRGB text{c.given, 0.25f, c.given};
        ColourRGB box{0.0f, c.given, 1.0f};
        channel.ops.SetTextColours(&channel, &text, &box);
        EXPECT_EQ(channel.textColour.red, c.stored) << c.given;
        EXPECT_EQ(channel.textColour.blue, c.stored) << c.given;
        EXPECT_EQ(channel.textBackground.green, c.stored) << c.given;
        EXPECT_EQ(channel.textColourPacked, c.byte | 63u << 8 | c.byte << 16 | 0xFF000000u)
            << c.given;
        EXPECT_EQ(channel.textBackgroundPacked, 0u | c.byte << 8 | 255u << 16 | 0xFF000000u)
            << c.given;
    }
    // Negative zero stays negative zero.
    ColourRGB negativeZero{-0.0f, -0.0f, -0.0f};
    channel.ops.SetTextColours(&channel, &negativeZero, nullptr);
    // -0.0f compares equal to 0.0f, so only the sign bit can tell them apart.
    EXPECT_TRUE(signbit(channel.textColour.red));
    EXPECT_EQ(channel.textColourPacked, 0xFF000000u);
}

TEST_F(TextDrawingTest, SetTextColoursOfTheDescriptionsExample) {
    ColourRGB text{1.5f, -0.2f, 0.5f};
    channel.ops.SetTextColours(&channel, &text, nullptr);
    EXPECT_EQ(channel.textColour.red, 1.0f);
    EXPECT_EQ(channel.textColour.green, 0.0f);
    EXPECT_EQ(channel.textColour.blue, 0.5f);
    // From the top byte down: opaque FF, blue 7F, green 00 after the clamp, red FF.
    EXPECT_EQ(channel.textColourPacked, 0xFF7F00FFu);
    // A null background colour leaves the earlier one in place.
    EXPECT_EQ(channel.textBackgroundPacked, kBoxColour);
}

TEST_F(TextDrawingTest, ANullTextColourChangesOnlyTheBackground) {
    ColourRGB box{0.0f, 1.0f, 0.0f};
    channel.ops.SetTextColours(&channel, nullptr, &box);
    EXPECT_EQ(channel.textColourPacked, kTextColour);
    EXPECT_EQ(channel.textBackgroundPacked, 0xFF00FF00u);
    EXPECT_EQ(channel.textBackground.green, 1.0f);
}
