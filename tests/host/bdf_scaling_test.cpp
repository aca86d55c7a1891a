// The enlargement of a BDF font: metrics multiplied, every bitmap bit a
// block, and damaged glyph rows refused rather than guessed at.
#include <gtest/gtest.h>

#include <string>

#include "bdf_scaling.h"

namespace {

// A 3-wide, 2-high glyph: row 101, row 010.
const char kFont[] = "STARTFONT 2.1\n"
                     "FONTBOUNDINGBOX 3 2 0 -1\n"
                     "STARTPROPERTIES 2\n"
                     "FONT_ASCENT 1\n"
                     "FONT_DESCENT 1\n"
                     "ENDPROPERTIES\n"
                     "CHARS 1\n"
                     "STARTCHAR a\n"
                     "ENCODING 97\n"
                     "SWIDTH 500 0\n"
                     "DWIDTH 4 0\n"
                     "BBX 3 2 0 -1\n"
                     "BITMAP\n"
                     "A0\n"
                     "40\n"
                     "ENDCHAR\n"
                     "ENDFONT\n";

// SWIDTH and ENCODING are expected unchanged: SWIDTH is measured in thousandths of the point size,
// not in pixels, and ENCODING is a character code. The descent side scales too, so the box offset
// goes from -1 to -2.
TEST(BdfScaling, DoublesMetricsAndBits) {
    std::string scaled, problem;
    ASSERT_TRUE(ScaleBdfFont(kFont, 2, &scaled, &problem)) << problem;
    // Each searched line ends in its newline, so a longer number such as DWIDTH 8 01 cannot pass
    // for the wanted one.
    for (const char *line : {"FONTBOUNDINGBOX 6 4 0 -2\n", "FONT_ASCENT 2\n", "FONT_DESCENT 2\n",
                             "DWIDTH 8 0\n", "BBX 6 4 0 -2\n", "SWIDTH 500 0\n", "ENCODING 97\n"})
        EXPECT_NE(scaled.find(line), std::string::npos) << line;
    // 101 -> 110011, 010 -> 001100, each row twice.
    EXPECT_NE(scaled.find("BITMAP\nCC\nCC\n30\n30\nENDCHAR\n"), std::string::npos) << scaled;
}

// Three pixels times 3 make 9 bits, and BDF pads each row with zero bits to whole bytes: 111000111
// becomes 1110 0011 1000 0000, which is E380.
TEST(BdfScaling, WidensRowsPastAByte) {
    std::string scaled, problem;
    ASSERT_TRUE(ScaleBdfFont(kFont, 3, &scaled, &problem)) << problem;
    // 101 -> 111000111 (9 bits, two bytes), 010 -> 000111000.
    EXPECT_NE(scaled.find("BITMAP\nE380\nE380\nE380\n1C00\n"), std::string::npos) << scaled;
}

// Each case spoils one thing only. The first replaces A0 and its newline with a bare newline, so
// the row is still there but empty; the last two pass an intact font, so the factor alone causes
// the refusal.
TEST(BdfScaling, RefusesDamage) {
    const struct {
        const char *what;
        std::string font;
        int32_t factor;
    } cases[] = {
        {"a row short of its BBX",
         std::string(kFont).replace(std::string(kFont).find("A0\n"), 3, "\n"), 2},
        {"a row with no hex digit",
         std::string(kFont).replace(std::string(kFont).find("A0\n"), 3, "Z0\n"), 2},
        {"a bad number",
         std::string(kFont).replace(std::string(kFont).find("DWIDTH 4"), 8, "DWIDTH x"), 2},
        {"factor 1", kFont, 1},
        {"factor 17", kFont, 17},
    };
    for (const auto &c : cases) {
        // Fresh strings for each case, so a filled problem comes from this call and not from an
        // earlier one.
        std::string scaled, problem;
        EXPECT_FALSE(ScaleBdfFont(c.font, c.factor, &scaled, &problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
}

} // namespace
