// The contact sheet: its grid stays within its limit for any run, each
// cell is the average of the frame's pixels it covers, and grey rules keep
// neighbouring cells apart.
#include <gtest/gtest.h>

#include <vector>

#include "contact_sheet.h"

namespace {

TEST(ContactSheet, GridFitsEveryRun) {
    const struct {
        int32_t frames, width, height;
    } runs[] = {{1, 640, 480},   {48, 640, 480}, {48, 4096, 4096},
                {10000, 64, 64}, {7, 4096, 64},  {3, 64, 4096}};
    for (const auto &run : runs) {
        ContactSheet sheet;
        ASSERT_TRUE(StartContactSheet(run.frames, run.width, run.height, &sheet));
        EXPECT_GE(sheet.columns * sheet.rows, run.frames);
        EXPECT_LE(sheet.image.width, kSheetMaxSide);
        EXPECT_LE(sheet.image.height, kSheetMaxSide);
        EXPECT_LE(sheet.cellWidth, run.width);
        EXPECT_GE(sheet.cellWidth, 1);
        EXPECT_GE(sheet.cellHeight, 1);
        EXPECT_EQ(sheet.image.width,
                  sheet.columns * sheet.cellWidth + (sheet.columns - 1) * sheet.gap);
        EXPECT_EQ(sheet.image.height, sheet.rows * sheet.cellHeight + (sheet.rows - 1) * sheet.gap);
        ReleaseContactSheet(&sheet);
    }
}

TEST(ContactSheet, CellsAverageTheirFrame) {
    // A frame of two halves (black left, white right) shrinks to a cell
    // black at its left edge and white at its right.
    ContactSheet sheet;
    ASSERT_TRUE(StartContactSheet(4, 256, 4, &sheet));
    std::vector<uint8_t> pixels(256 * 4 * 3);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 256; ++x)
            for (int32_t c = 0; c < 3; ++c)
                pixels[(y * 256 + x) * 3 + c] = x < 128 ? 0 : 255;
    RgbImage frame{256, 4, pixels.data(), static_cast<uint32_t>(pixels.size())};
    AddToContactSheet(&sheet, 3, frame);
    const int32_t left = (3 % sheet.columns) * (sheet.cellWidth + sheet.gap);
    const int32_t top = (3 / sheet.columns) * (sheet.cellHeight + sheet.gap);
    const uint8_t *row = sheet.image.pixels + (static_cast<size_t>(top) * sheet.image.width) * 3;
    EXPECT_EQ(row[left * 3], 0);
    EXPECT_EQ(row[(left + sheet.cellWidth - 1) * 3], 255);
    // Frame 0's cell is still black: nothing was placed there.
    EXPECT_EQ(sheet.image.pixels[0], 0);
    ReleaseContactSheet(&sheet);
}

// Four white frames in a 2x2 grid: every pixel of a cell is white, every
// pixel between cells is the rule's grey, and nothing lies around the grid.
TEST(ContactSheet, RulesKeepTheCellsApart) {
    ContactSheet sheet;
    ASSERT_TRUE(StartContactSheet(4, 64, 48, &sheet));
    ASSERT_EQ(sheet.columns, 2);
    ASSERT_EQ(sheet.rows, 2);
    ASSERT_GE(sheet.gap, 1) << "no rules between the cells";
    std::vector<uint8_t> white(64 * 48 * 3, 255);
    RgbImage frame{64, 48, white.data(), static_cast<uint32_t>(white.size())};
    for (int32_t i = 0; i < 4; ++i)
        AddToContactSheet(&sheet, i, frame);
    const int32_t stepX = sheet.cellWidth + sheet.gap, stepY = sheet.cellHeight + sheet.gap;
    for (int32_t y = 0; y < sheet.image.height; ++y)
        for (int32_t x = 0; x < sheet.image.width; ++x) {
            const bool rule = x % stepX >= sheet.cellWidth || y % stepY >= sheet.cellHeight;
            const uint8_t *pixel =
                sheet.image.pixels + (static_cast<size_t>(y) * sheet.image.width + x) * 3;
            ASSERT_EQ(pixel[0], rule ? kSheetRuleGrey : 255) << x << "," << y;
            ASSERT_EQ(pixel[2], rule ? kSheetRuleGrey : 255) << x << "," << y;
        }
    EXPECT_EQ(sheet.image.width, 2 * sheet.cellWidth + kSheetGap);
    ReleaseContactSheet(&sheet);
}

} // namespace
