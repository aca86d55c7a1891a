// The BDF loader: the FontBlock it builds, the keyword chains per state, the
// handlers' refusals, the hex and decimal conversions, the word stream, the
// real misc-fixed fonts, and that no load leaves anything for the next.
#include <gmock/gmock.h>

#include <memory>

#include "driver_fixture.h"
#include "font_files.h"
#include "overlay/bdf_font.h"
#include "overlay/bdf_numbers.h"
#include "overlay/bdf_tokenizer.h"

using namespace r3ddrv;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

struct FreeBlock {
    void operator()(FontBlock *block) const { MMfree(block); }
};
using Font = std::unique_ptr<FontBlock, FreeBlock>;

Font Load(const std::string &text) { return Font(LoadFontText(text)); }

// A cell of `height` rows of 4 bytes whose first byte per row is given.
GlyphCell NarrowCell(std::vector<uint8_t> firstBytes, size_t height) {
    GlyphCell cell(height * 4, 0);
    for (size_t row = 0; row < firstBytes.size(); ++row)
        cell[row * 4] = firstBytes[row];
    return cell;
}

int32_t GlyphsIn(const FontBlock *block) {
    int32_t count = 0;
    for (uint16_t offset : block->glyphOffset)
        count += offset != NoGlyph;
    return count;
}

class BdfLoaderTest : public DriverTest {};

} // namespace

TEST_F(BdfLoaderTest, SixByTwelveBoxGivesTheBlockLayout) {
    Font font = Load("STARTFONT 2.1\nFONTBOUNDINGBOX 6 12 0 -2\nCHARS 1\nSTARTCHAR nl\n"
                     "ENCODING 10\nBBX 6 12 0 -2\nBITMAP\n"
                     "00\n20\n50\n88\n88\nF8\n88\n88\n00\n00\nfc\n04\nENDCHAR\nENDFONT\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->width, 6);
    EXPECT_EQ(font->height, 12);
    EXPECT_EQ(font->glyphBytes, 48);
    EXPECT_EQ(Services().live.at(font.get()), 519u + 256u * 48u);
    for (int32_t code = 0; code < 256; ++code)
        EXPECT_EQ(font->glyphOffset[code], code == 10 ? 480 : NoGlyph) << "code " << code;
    EXPECT_EQ(
        CellOf(font.get(), 10),
        NarrowCell({0x00, 0x20, 0x50, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x00, 0x00, 0xFC, 0x04}, 12));
}

struct WidthCase {
    int32_t width;
    const char *rows;
    int32_t rowBytes;
    std::vector<uint8_t> cell;
};

class BdfWidthTest : public BdfLoaderTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(BdfWidthTest, ReadsTheRowBytesTheWidthNeedsAndPadsToFour) {
    const WidthCase &c = GetParam();
    Font font = Load("FONTBOUNDINGBOX " + std::to_string(c.width) + " 2\nENCODING 1\nBITMAP\n" +
                     c.rows + "\nENDCHAR\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphBytes, 2 * c.rowBytes);
    EXPECT_EQ(font->glyphOffset[1], 2 * c.rowBytes);
    EXPECT_EQ(CellOf(font.get(), 1), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Widths, BdfWidthTest,
                         ::testing::Values(
                             // 9 pixels: two bytes a row, digits past them ignored.
                             WidthCase{9, "FF80aa\n0180", 4, {0xFF, 0x80, 0, 0, 0x01, 0x80, 0, 0}},
                             // 33 pixels: five bytes a row, rows of 8.
                             WidthCase{33,
                                       "0123456789\nfedcba9876",
                                       8,
                                       {0x01, 0x23, 0x45, 0x67, 0x89, 0, 0, 0, 0xFE, 0xDC, 0xBA,
                                        0x98, 0x76, 0, 0, 0}},
                             // A word short by more than a byte reads 0 for the bytes it lacks,
                             // and one lone digit at its end counts alone; the next word's digits
                             // are never taken.
                             WidthCase{24, "F\nABCDEF", 4, {0x0F, 0, 0, 0, 0xAB, 0xCD, 0xEF, 0}},
                             WidthCase{24, "ABC\n12", 4, {0xAB, 0x0C, 0, 0, 0x12, 0, 0, 0}}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(BdfLoaderTest, CodesOutsideAByteAreSkippedAndTheOthersLoad) {
    Font font = Load("FONTBOUNDINGBOX 8 1\n"
                     "ENCODING -1\nBITMAP\n11\nENDCHAR\n"
                     "ENCODING 256\nBITMAP\n22\nENDCHAR\n"
                     "ENCODING 65\nBITMAP\n33\nENDCHAR\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GlyphsIn(font.get()), 1);
    EXPECT_EQ(CellOf(font.get(), 65), NarrowCell({0x33}, 1));
    EXPECT_EQ(CellOf(font.get(), 255), GlyphCell{});
}

TEST_F(BdfLoaderTest, ACodeDefinedTwiceKeepsTheSecondBitmapAndCountsOnce) {
    const std::string twice = "FONTBOUNDINGBOX 8 2\nENCODING 65\nBITMAP\n11\n22\nENDCHAR\n"
                              "ENCODING 65\nBITMAP\n33\nENDCHAR\n";
    Font font = Load(twice);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(CellOf(font.get(), 65), NarrowCell({0x33, 0x00}, 2)); // the slot was cleared
    // Counted once: losing it once more leaves no glyph, so no font.
    EXPECT_EQ(Load(twice + "ENCODING 65\nENDCHAR\n"), nullptr);
}

TEST_F(BdfLoaderTest, GlyphsLoseTheirCodeWithoutABitmapOrWithABadFirstRow) {
    Font font = Load("FONTBOUNDINGBOX 8 4\n"
                     "ENCODING 65\nENDCHAR\n"                         // no BITMAP
                     "ENCODING 66\nBITMAP\nzz\n01\n02\n03\nENDCHAR\n" // bad first row
                     "ENCODING 67\nBITMAP\nENDCHAR\n"                 // no rows at all
                     "ENCODING 68\nBITMAP\n5\n");                     // kept, so a font
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphOffset[65], NoGlyph);
    EXPECT_EQ(font->glyphOffset[66], NoGlyph);
    EXPECT_EQ(font->glyphOffset[67], NoGlyph);
    EXPECT_EQ(GlyphsIn(font.get()), 1);
}

TEST_F(BdfLoaderTest, ABadLaterRowOrAShortGlyphKeepsTheRowsBeforeIt) {
    Font font = Load("FONTBOUNDINGBOX 16 5\n"
                     "ENCODING 65\nBITMAP\n0102\n0304\nzz99\n0506\n0708\nENDCHAR\n"
                     "ENCODING 66\nBITMAP\n1112\n13zz\n1415\n1617\n1819\nENDCHAR\n"
                     "ENCODING 67\nBITMAP\nA1A2\nB1B2\nENDCHAR\n");
    ASSERT_NE(font, nullptr);
    auto cell = [](std::vector<std::array<uint8_t, 2>> rows) {
        GlyphCell result(5 * 4, 0);
        for (size_t r = 0; r < rows.size(); ++r) {
            result[r * 4] = rows[r][0];
            result[r * 4 + 1] = rows[r][1];
        }
        return result;
    };
    EXPECT_EQ(CellOf(font.get(), 65), cell({{0x01, 0x02}, {0x03, 0x04}}));
    EXPECT_EQ(CellOf(font.get(), 66), cell({{0x11, 0x12}, {0x13, 0x00}}));
    EXPECT_EQ(CellOf(font.get(), 67), cell({{0xA1, 0xA2}, {0xB1, 0xB2}}));
}

TEST_F(BdfLoaderTest, UpperAndLowerCaseDigitsGiveTheSameBytes) {
    Font font = Load("FONTBOUNDINGBOX 32 2\nENCODING 1\nBITMAP\nabcdef3c\nABCDEF3C\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(CellOf(font.get(), 1), (GlyphCell{0xAB, 0xCD, 0xEF, 0x3C, 0xAB, 0xCD, 0xEF, 0x3C}));
}

TEST_F(BdfLoaderTest, EncodingWhileABitmapIsAwaitedIsAnOrdinaryWord) {
    Font font = Load("FONTBOUNDINGBOX 8 1\nENCODING 65\nENCODING 66\nBITMAP\n42\nENDCHAR\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(CellOf(font.get(), 65), NarrowCell({0x42}, 1));
    EXPECT_EQ(font->glyphOffset[66], NoGlyph);
}

TEST_F(BdfLoaderTest, KeywordsAreCaseSensitive) {
    Font font = Load("fontboundingbox 16 1\nFONTBOUNDINGBOX 8 1\nENCODING 65\n"
                     "bitmap\nBITMAP\n3c\nEncoding 66\nBITMAP\n77\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->width, 8);
    EXPECT_EQ(CellOf(font.get(), 65), NarrowCell({0x3C}, 1));
    EXPECT_EQ(GlyphsIn(font.get()), 1);
}

TEST_F(BdfLoaderTest, OnlyWholeWordsAreKeywordsWhereverTheyStand) {
    // Words that hold a keyword without being it stand before each keyword;
    // the shift moves them through every place of the loader's 16-byte
    // search steps. The last BITMAP is the last word of the text, so 66
    // loses its glyph; what follows the zero byte is no longer text.
    const std::string afterTheEnd("\0ENCODING 67\nBITMAP\n11\n", 23);
    for (size_t shift = 0; shift < 32; ++shift) {
        Font font = Load(std::string(shift, ' ') + "xFONTBOUNDINGBOX 16 1 FONTBOUNDINGBOX 8 1\n" +
                         std::string(shift, 'x') +
                         " xENCODING ENCODINGx \fENCODING ENCODING\v ENCODIN ENCODING 65\n"
                         "XBITMAP BITMAPS BITMA \vBITMAP ENDCHARS BITMAP\n3c\n"
                         "ENCODING 66\nBITMAP" +
                         afterTheEnd);
        ASSERT_NE(font, nullptr) << "shift " << shift;
        EXPECT_EQ(font->width, 8) << "shift " << shift;
        EXPECT_EQ(CellOf(font.get(), 65), NarrowCell({0x3C}, 1)) << "shift " << shift;
        EXPECT_EQ(GlyphsIn(font.get()), 1) << "shift " << shift;
    }
}

TEST_F(BdfLoaderTest, ASecondBoxAfterAnAcceptedOneIsAnOrdinaryWord) {
    Font font = Load("FONTBOUNDINGBOX 8 1\nFONTBOUNDINGBOX 16 4\nENCODING 65\nBITMAP\n3c\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->width, 8);
    EXPECT_EQ(font->height, 1);
}

// Boxes passed over like an empty one: the loader keeps looking, and the
// next good box is used.
class BdfRefusedBoxTest : public BdfLoaderTest,
                          public ::testing::WithParamInterface<const char *> {};

TEST_P(BdfRefusedBoxTest, IsPassedOverAndTheNextBoxIsUsed) {
    Font font = Load(std::string("FONTBOUNDINGBOX ") + GetParam() +
                     "\nFONTBOUNDINGBOX 6 12\nENCODING 65\nBITMAP\n3c\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->width, 6);
    EXPECT_EQ(font->height, 12);
    EXPECT_EQ(font->glyphBytes, 48);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BdfRefusedBoxTest,
                         ::testing::Values("0 12", "6 0", "-6 12", "6 -12", "-40 -3", "40000 1",
                                           "32768 1", "x6 12"));

TEST_F(BdfLoaderTest, GlyphsOf32768BytesAreRefusedAnd32764Accepted) {
    EXPECT_EQ(Load("FONTBOUNDINGBOX 32 8192\nENCODING 0\nBITMAP\nFF\n"
                   "FONTBOUNDINGBOX 6 12\nENCODING 65\nBITMAP\n3c\n"),
              nullptr);
    EXPECT_EQ(Services().LiveBlocks(), liveAtStart);

    Font font = Load("FONTBOUNDINGBOX 32 8191\nENCODING 1\nBITMAP\n12345678\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphBytes, 32764);
    EXPECT_EQ(font->glyphOffset[1], 32764);
    EXPECT_EQ(Services().live.at(font.get()), 519u + 256u * 32764u);
    EXPECT_EQ(GlyphArea(font.get())[32764], 0x12);
    EXPECT_EQ(GlyphArea(font.get())[32767], 0x78);
}

TEST_F(BdfLoaderTest, CodesWhoseOffsetWouldWrapAreSkippedSoNoGlyphOverlapsAnother) {
    // 41 x 43: 8 row bytes x 43 = 344 bytes a glyph; 190 x 344 = 65360 still
    // fits 16 bits, 191 x 344 = 65704 would wrap onto the glyph of code 0.
    std::string rows0, rows191;
    for (int i = 0; i < 43; ++i)
        rows0 += "FFFFFFFFFFFF\n", rows191 += "0101010101\n";
    Font font = Load("FONTBOUNDINGBOX 41 43\nENCODING 0\nBITMAP\n" + rows0 +
                     "ENCODING 190\nBITMAP\nAB\nENDCHAR\nENCODING 191\nBITMAP\n" + rows191 +
                     "ENCODING 255\nBITMAP\nCD\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphBytes, 344);
    EXPECT_EQ(font->glyphOffset[190], 65360);
    EXPECT_EQ(font->glyphOffset[191], NoGlyph);
    EXPECT_EQ(font->glyphOffset[255], NoGlyph);
    GlyphCell zero = CellOf(font.get(), 0);
    for (int row = 0; row < 43; ++row)
        EXPECT_THAT(std::vector<uint8_t>(zero.begin() + row * 8, zero.begin() + row * 8 + 8),
                    ElementsAre(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0));
}

TEST_F(BdfLoaderTest, FilesWithoutAUsableGlyphGiveNoFontAndKeepNoBlock) {
    const char *texts[] = {
        "",
        "STARTFONT 2.1\nENCODING 65\nBITMAP\n3c\nENDCHAR\n", // no box
        "FONTBOUNDINGBOX 6 12\nENCODING 300\nBITMAP\n3c\nENCODING -5\nBITMAP\n3c\n",
        "FONTBOUNDINGBOX 6 12\nENCODING 65\nBITMAP\nzz\n",
        "FONTBOUNDINGBOX\f6 12\nENCODING 65\nBITMAP\n3c\n", // form feed is part of a word
    };
    for (const char *text : texts) {
        EXPECT_EQ(Load(text), nullptr) << text;
        EXPECT_EQ(Services().LiveBlocks(), liveAtStart) << text;
    }
    EXPECT_EQ(LoadBdfFont("no/such/font.bdf"), nullptr);
}

TEST_F(BdfLoaderTest, TextEndingInsideAKeywordsWordsEndsTheParseCleanly) {
    // The box or the code cut short: no font. A bitmap cut short keeps the
    // rows it has, as a glyph whose later row is bad; without a row it has none.
    EXPECT_EQ(Load("FONTBOUNDINGBOX 6"), nullptr);
    EXPECT_EQ(Load("FONTBOUNDINGBOX 6 12\nENCODING"), nullptr);
    EXPECT_EQ(Load("FONTBOUNDINGBOX 6 12\nENCODING 65\nBITMAP\n"), nullptr);
    Font font = Load("FONTBOUNDINGBOX 8 3\nENCODING 65\nBITMAP\n3c\n42");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(CellOf(font.get(), 65), NarrowCell({0x3C, 0x42, 0x00}, 3));
}

TEST_F(BdfLoaderTest, AZeroByteEndsTheText) {
    static const char kText[] = "FONTBOUNDINGBOX 8 2\nENCODING 65\nBITMAP\n3c\n4\0"
                                "2\n";
    Font font = Load(std::string(kText, sizeof kText - 1));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(CellOf(font.get(), 65), NarrowCell({0x3C, 0x04}, 2));
}

TEST_F(BdfLoaderTest, WordsSplitOnlyAtSpaceTabLineFeedAndCarriageReturn) {
    Font font = Load("\r\n \tFONTBOUNDINGBOX\t8 \r2\r\nENCODING\t\t65\rBITMAP \n\n 3c\v\n5a");
    ASSERT_NE(font, nullptr);
    // "3c\v" is one word: its first two digits make the byte.
    EXPECT_EQ(CellOf(font.get(), 65), NarrowCell({0x3C, 0x5A}, 2));
}

TEST_F(BdfLoaderTest, NoMemoryForTheBlockGivesNoFont) {
    Services().malloc.Arm(1);
    EXPECT_EQ(Load("FONTBOUNDINGBOX 8 1\nENCODING 65\nBITMAP\n3c\n"), nullptr);
    EXPECT_EQ(Services().malloc.failures, 1);
}

TEST_F(BdfLoaderTest, ALoadLeavesNothingBehindForTheNext) {
    // One load stops while a bitmap is awaited, the next has no box: were
    // the first one's block or code still there, the second would fill it.
    Font first = Load("FONTBOUNDINGBOX 8 1\nENCODING 65\nBITMAP\n3c\nENCODING 66");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Load("BITMAP\n77\nENCODING 66\nBITMAP\n99\nENDCHAR\n"), nullptr);
    EXPECT_EQ(CellOf(first.get(), 65), NarrowCell({0x3C}, 1));
    EXPECT_EQ(CellOf(first.get(), 66), NarrowCell({0x00}, 1));
}

TEST(BdfWordStream, SplitsInPlaceAtTheFourDelimitersAndStaysOnTheEnd) {
    char text[] = " \tab\fc\r\n12\v x\n";
    BdfWords words = StartBdfWords(text);
    EXPECT_EQ(words.end, text + sizeof text - 1);
    struct Word {
        const char *text;
        uint32_t length;
    };
    for (Word expected : {Word{"ab\fc", 4}, Word{"12\v", 3}, Word{"x", 1}}) {
        uint32_t length = 99;
        const char *word = NextBdfToken(&words, &length);
        ASSERT_NE(word, nullptr) << expected.text;
        EXPECT_STREQ(word, expected.text);
        EXPECT_EQ(length, expected.length) << expected.text;
    }
    // Behind the last delimiter only the end is left, and the stream stays there.
    for (int32_t again = 0; again < 2; ++again) {
        uint32_t length = 99;
        EXPECT_EQ(NextBdfToken(&words, &length), nullptr);
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(words.position, words.end);
    }
}

TEST(BdfWordStream, TakingAWordAheadPassesOverTheWordsBeforeItUnsplit) {
    char text[] = "one two three";
    BdfWords words = StartBdfWords(text);
    TakeBdfTokenAt(&words.position, text + 4, 3);
    EXPECT_EQ(std::string(text, sizeof text - 1), std::string("one two\0three", 13));
    EXPECT_STREQ(NextBdfToken(&words), "three");
    // A word that ends the text leaves its zero byte alone.
    TakeBdfTokenAt(&words.position, text + 8, 5);
    EXPECT_EQ(words.position, words.end);
}

TEST(BdfConversions, ParseHexByteReadsAtMostTwoDigits) {
    struct Case {
        const char *text;
        int32_t value;
    };
    for (Case c :
         {Case{"3c", 0x3C}, Case{"3C", 0x3C}, Case{"ff9", 0xFF}, Case{"F", 0x0F}, Case{"", 0},
          Case{"3g", -1}, Case{"g3", -1}, Case{"-1", -1}, Case{" 1", -1}, Case{"\xC3\xA9", -1}})
        EXPECT_EQ(ParseHexByte(c.text), c.value) << c.text;
}

TEST(BdfConversions, DecimalValueTakesASignAndTheLeadingDigits) {
    struct Case {
        const char *text;
        int32_t value;
    };
    for (Case c :
         {Case{"6", 6}, Case{"6x", 6}, Case{"x6", 0}, Case{"-2", -2}, Case{"+7", 7}, Case{"-", 0},
          Case{"--1", 0}, Case{"\f6", 0}, Case{"2147483647", INT32_MAX},
          Case{"99999999999999999999", INT32_MAX}, Case{"-99999999999999999999", INT32_MIN}})
        EXPECT_EQ(DecimalValue(c.text), c.value) << c.text;
}

struct RealFontCase {
    const char *file;
    int32_t width;
    int32_t height;
    int32_t glyphs;
};

class RealFontTest : public BdfLoaderTest, public ::testing::WithParamInterface<RealFontCase> {};

TEST_P(RealFontTest, LoadsEveryGlyphAsTheFileHasIt) {
    const RealFontCase &c = GetParam();
    std::string path = BuiltFontPath(c.file);
    Font font(LoadBdfFont(path.c_str()));
    ASSERT_NE(font, nullptr) << path;
    EXPECT_EQ(font->width, c.width);
    EXPECT_EQ(font->height, c.height);
    EXPECT_EQ(GlyphsIn(font.get()), c.glyphs);

    ReferenceFont reference = ReadReferenceFont(path);
    ASSERT_EQ(reference.width, c.width);
    ASSERT_EQ(reference.cells.size(), size_t(c.glyphs));
    for (int32_t code = 0; code < 256; ++code) {
        auto expected = reference.cells.find(code);
        EXPECT_EQ(CellOf(font.get(), code),
                  expected != reference.cells.end() ? expected->second : GlyphCell{})
            << "code " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MiscFonts, RealFontTest,
    ::testing::Values(RealFontCase{"6x12.bdf", 6, 12, 223},           // the default font
                      RealFontCase{"9x15-ISO8859-1.bdf", 9, 15, 223}, // two bytes a row
                      RealFontCase{"cu12.bdf", 40, 30, 189},   // rows of 8; 32 and 160 have no rows
                      RealFontCase{"12x24.bdf", 12, 24, 221}), // taller
    [](const auto &info) { return "Font" + std::to_string(info.index); });
