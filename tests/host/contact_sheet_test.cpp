// The contact sheet: its grid stays within its limit for any run, and each
// cell is the average of the frame's pixels it covers.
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
    const int32_t left = (3 % sheet.columns) * sheet.cellWidth;
    const int32_t top = (3 / sheet.columns) * sheet.cellHeight;
    const uint8_t *row = sheet.image.pixels + (static_cast<size_t>(top) * sheet.image.width) * 3;
    EXPECT_EQ(row[left * 3], 0);
    EXPECT_EQ(row[(left + sheet.cellWidth - 1) * 3], 255);
    // Frame 0's cell is still black: nothing was placed there.
    EXPECT_EQ(sheet.image.pixels[0], 0);
    ReleaseContactSheet(&sheet);
}

} // namespace
