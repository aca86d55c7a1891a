// The host's reading of ReadFrame's result: whatever depth and masks the
// frame reports, or palette indices, become the same red, green, blue
// bytes; a frame it cannot read is refused, not read out of bounds.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include "frame_image.h"

namespace {

// One 2 x 1 frame, a pure red pixel then a mid grey one, in each layout.
struct FrameCase {
    const char *what;
    int32_t bytesPerPixel;
    uint32_t red, green, blue;
    uint8_t pixels[8];
};

// Pixel bytes are in little-endian order, so 00 00 FF 00 is the word 0x00FF0000. Grey has equal
// channels in the 24-bit and 32-bit layouts, so there the red pixel alone shows whether red and
// blue were swapped.
const FrameCase kLayouts[] = {
    {"0x00RRGGBB words",
     4,
     0x00FF0000,
     0x0000FF00,
     0x000000FF,
     {0x00, 0x00, 0xFF, 0x00, 0x80, 0x80, 0x80, 0x00}},
    {"0x00BBGGRR words",
     4,
     0x000000FF,
     0x0000FF00,
     0x00FF0000,
     {0xFF, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0x00}},
    {"24-bit rows",
     3,
     0x00FF0000,
     0x0000FF00,
     0x000000FF,
     {0x00, 0x00, 0xFF, 0x80, 0x80, 0x80, 0, 0}},
    // 5-6-5: grey 0x10 of 31 and 0x20 of 63 read as 131 and 129.
    {"16-bit 5-6-5", 2, 0xF800, 0x07E0, 0x001F, {0x00, 0xF8, 0x10, 0x84, 0, 0, 0, 0}},
};

TEST(FrameImage, ReadsEveryMaskLayoutAsTheSameColours) {
    for (const FrameCase &c : kLayouts) {
        SCOPED_TRACE(c.what);
        ImageDesc frame{};
        frame.pixels = const_cast<uint8_t *>(c.pixels);
        frame.width = 2;
        frame.height = 1;
        // Rows are packed without padding: the 24-bit case gets a pitch of 6, which leaves the
        // last two bytes of its array outside the frame.
        frame.pitch = 2 * c.bytesPerPixel;
        frame.bytesPerPixel = c.bytesPerPixel;
        frame.redMask = c.red;
        frame.greenMask = c.green;
        frame.blueMask = c.blue;
        RgbImage image{};
        // A failure ends the test here, before the checks below read six bytes from image.pixels.
        ASSERT_TRUE(ConvertFrame(frame, &image));
        EXPECT_EQ(image.pixels[0], 255);
        EXPECT_EQ(image.pixels[1], 0);
        EXPECT_EQ(image.pixels[2], 0);
        // The 5-6-5 greys pin truncated scaling: 16 * 255 / 31 is 131.6 and must give 131, 32 *
        // 255 / 63 is 129.5 and must give 129.
        const bool deepGrey = c.bytesPerPixel == 2;
        EXPECT_EQ(image.pixels[3], deepGrey ? 131 : 128);
        EXPECT_EQ(image.pixels[4], deepGrey ? 129 : 128);
        EXPECT_EQ(image.pixels[5], deepGrey ? 131 : 128);
        ReleaseRgbImage(&image);
    }
}

TEST(FrameImage, ReadsPaletteIndicesThroughThePalette) {
    uint8_t palette[768] = {};
    // Entries are three bytes each, so index 7 starts at byte 21. The other entries stay black, so
    // a lookup that lands on one of them fails the checks.
    palette[3 * 7 + 0] = 10;
    palette[3 * 7 + 1] = 20;
    palette[3 * 7 + 2] = 30;
    uint8_t pixels[4] = {7, 0, 0, 0};
    ImageDesc frame{};
    frame.pixels = pixels;
    frame.width = 1;
    frame.height = 1;
    frame.pitch = 4;
    frame.bytesPerPixel = 1;
    frame.palette = palette;
    frame.paletteCount = 256;
    RgbImage image{};
    ASSERT_TRUE(ConvertFrame(frame, &image));
    EXPECT_EQ(image.pixels[0], 10);
    EXPECT_EQ(image.pixels[1], 20);
    EXPECT_EQ(image.pixels[2], 30);
    ReleaseRgbImage(&image);
}

TEST(FrameImage, RefusesFramesItCannotRead) {
    uint8_t pixels[64] = {};
    struct Bad {
        const char *what;
        void (*spoil)(ImageDesc *frame);
    };
    const Bad cases[] = {
        {"no pixels", [](ImageDesc *f) { f->pixels = nullptr; }},
        {"pitch shorter than a row", [](ImageDesc *f) { f->pitch = 4; }},
        {"five bytes a pixel", [](ImageDesc *f) { f->bytesPerPixel = 5; }},
        {"no width", [](ImageDesc *f) { f->width = 0; }},
        {"8-bit without a palette", [](ImageDesc *f) { f->bytesPerPixel = 1; }},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.what);
        ImageDesc frame{};
        frame.pixels = pixels;
        frame.width = 2;
        frame.height = 2;
        frame.pitch = 8;
        frame.bytesPerPixel = 4;
        frame.redMask = 0x00FF0000;
        frame.greenMask = 0x0000FF00;
        frame.blueMask = 0x000000FF;
        // Until this call the descriptor is a complete 2 x 2 frame, its pitch of 8 just holding
        // two 4-byte pixels; one field then changes. The 8-bit case keeps its masks, which must
        // not stand in for the null palette.
        c.spoil(&frame);
        RgbImage image{};
        EXPECT_FALSE(ConvertFrame(frame, &image));
        // The expectation above does not stop the loop, so this also releases the result of a
        // frame that was wrongly accepted.
        ReleaseRgbImage(&image);
    }
}

} // namespace
