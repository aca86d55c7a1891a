// The host's bitmap resampler stand-in: a filtered resample that keeps keyed
// transparency crisp, releases the old block exactly once when it succeeds
// and leaves the descriptor alone when it fails.
#include <gmock/gmock.h>

#include <string.h>

#include "driver_fixture.h"
#include "image_budget.h"
#include "image_loader.h"

namespace {

// A descriptor over a tracked block, pixels from a function of x and y.
ImageDesc MakeBitmap(int32_t width, int32_t height,
                     const std::function<uint32_t(int32_t x, int32_t y)> &texel) {
    ImageDesc image{};
    image.width = width;
    image.height = height;
    image.pitch = width * 4;
    image.bytesPerPixel = 4;
    image.redMask = 0xFF;
    image.greenMask = 0xFF00;
    image.blueMask = 0xFF0000;
    image.pixels = MMmalloc(static_cast<uint32_t>(image.pitch * height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint32_t value = texel(x, y); // PackedColour order: red in the low byte
            memcpy(static_cast<uint8_t *>(image.pixels) + y * image.pitch + x * 4, &value, 4);
        }
    return image;
}

uint32_t TexelAt(const ImageDesc &image, int32_t x, int32_t y) {
    uint32_t value;
    memcpy(&value, static_cast<const uint8_t *>(image.pixels) + y * image.pitch + x * 4, 4);
    return value;
}

constexpr uint32_t kOpaqueRed = 0xFF0000FFu;
constexpr uint32_t kClear = 0x00000000u;

} // namespace

class ResamplerTest : public DriverTest {
  protected:
    ImageDesc image{};
    void TearDown() override {
        if (image.pixels != nullptr) MMfree(image.pixels);
        DriverTest::TearDown();
    }
};

TEST_F(ResamplerTest, KeyedTransparencyStaysCrispAtEverySize) {
    // Opaque red on the left half, keyed transparent black on the right.
    const std::pair<int32_t, int32_t> sizes[] = {{4, 4}, {16, 16}, {64, 8}, {7, 3}, {1, 1}};
    for (auto [width, height] : sizes) {
        image = MakeBitmap(16, 8, [](int32_t x, int32_t) { return x < 8 ? kOpaqueRed : kClear; });
        ASSERT_EQ(ScaleBitmap(width, height, &image), ImageServiceOk) << width << "x" << height;
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.pitch, width * 4);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint32_t texel = TexelAt(image, x, y);
                // Either opaque and exactly red (black never bleeds in), or
                // exactly transparent.
                EXPECT_TRUE(texel == kOpaqueRed || texel == kClear)
                    << width << "x" << height << " at " << x << "," << y << ": " << std::hex
                    << texel;
                // Texels well inside either half keep their side.
                double centre = (x + 0.5) * 16.0 / width;
                if (centre < 6.0) {
                    EXPECT_EQ(texel, kOpaqueRed) << x << "," << y;
                }
                if (centre > 10.0) {
                    EXPECT_EQ(texel, kClear) << x << "," << y;
                }
            }
        }
        MMfree(image.pixels);
        image.pixels = nullptr;
    }
}

TEST_F(ResamplerTest, ASingleTransparentTexelDoesNotDarkenItsNeighbours) {
    image = MakeBitmap(
        9, 9, [](int32_t x, int32_t y) { return x == 4 && y == 4 ? kClear : 0xFF2080C0u; });
    ASSERT_EQ(ScaleBitmap(32, 32, &image), ImageServiceOk);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            uint32_t texel = TexelAt(image, x, y);
            if (texel != kClear) {
                EXPECT_EQ(texel, 0xFF2080C0u) << x << "," << y;
            }
        }
    EXPECT_EQ(TexelAt(image, 15, 15), kClear); // the centre of the hole
}

TEST_F(ResamplerTest, ItFiltersRatherThanPicks) {
    // Shrinking alternating black and white opaque columns gives greys, where
    // picking texels would give black or white.
    image = MakeBitmap(16, 2, [](int32_t x, int32_t) { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    ASSERT_EQ(ScaleBitmap(4, 1, &image), ImageServiceOk);
    for (int32_t x = 0; x < 4; ++x) {
        uint32_t texel = TexelAt(image, x, 0);
        EXPECT_NEAR(static_cast<int>(texel & 0xFF), 128, 40) << x;
        EXPECT_EQ(texel >> 24, 255u);
    }
}

TEST_F(ResamplerTest, PartialAlphaIsResampledNotKeyed) {
    image = MakeBitmap(8, 8, [](int32_t, int32_t) { return 0x80FFFFFFu; });
    ASSERT_EQ(ScaleBitmap(4, 4, &image), ImageServiceOk);
    EXPECT_EQ(TexelAt(image, 1, 1) >> 24, 0x80u);
}

TEST_F(ResamplerTest, SuccessReplacesTheBlockAndFailureKeepsIt) {
    image = MakeBitmap(8, 8, [](int32_t, int32_t) { return kOpaqueRed; });
    void *original = image.pixels;
    size_t live = Services().LiveBlocks();

    // The new block, then the working memory: refusing either keeps all.
    for (int32_t failing : {1, 2}) {
        Services().malloc.Arm(failing);
        EXPECT_EQ(ScaleBitmap(4, 4, &image), ImageNoMemory) << failing;
        EXPECT_EQ(image.pixels, original);
        EXPECT_EQ(image.width, 8);
        EXPECT_EQ(image.pitch, 32);
        EXPECT_EQ(Services().LiveBlocks(), live);
    }
    Services().malloc.Arm(0);

    ASSERT_EQ(ScaleBitmap(4, 4, &image), ImageServiceOk);
    EXPECT_NE(image.pixels, original);
    EXPECT_EQ(Services().live.count(original), 0u); // released once, by the resampler
    EXPECT_EQ(Services().LiveBlocks(), live);
}

TEST_F(ResamplerTest, RequestsItCannotServeAreRefused) {
    image = MakeBitmap(8, 8, [](int32_t, int32_t) { return kOpaqueRed; });
    void *original = image.pixels;
    EXPECT_EQ(ScaleBitmap(0, 4, &image), ImageBadRequest);
    EXPECT_EQ(ScaleBitmap(4, -1, &image), ImageBadRequest);
    EXPECT_EQ(ScaleBitmap(ImageMaxSide + 1, 4, &image), ImageBadRequest);
    EXPECT_EQ(ScaleBitmap(4, 4, nullptr), ImageBadRequest);
    image.pitch = 16; // shorter than a row
    EXPECT_EQ(ScaleBitmap(4, 4, &image), ImageBadRequest);
    image.pitch = 32;
    image.bytesPerPixel = 3;
    EXPECT_EQ(ScaleBitmap(4, 4, &image), ImageBadRequest);
    EXPECT_EQ(image.pixels, original);
}

TEST_F(ResamplerTest, TheOldBlockTheNewOneAndTheFilterShareTheBudget) {
    // 64 x 64 to 64 x 64: the old block and the new one are 16 KiB each, so
    // a budget of 24 KiB holds either but not both; the budget the resample
    // needs to the byte (both blocks and the filter's 10,496 bytes, worked
    // out in the table below) passes.
    image = MakeBitmap(64, 64, [](int32_t x, int32_t) { return x < 32 ? kOpaqueRed : kClear; });
    const void *pixels = image.pixels;
    const uint64_t need = 16384 + 16384 + 10496;
    for (uint64_t budget : {uint64_t{24} << 10, need - 1}) {
        SetImageMemoryBudget(static_cast<uint32_t>(budget));
        size_t live = Services().LiveBlocks();
        EXPECT_EQ(ScaleBitmap(64, 64, &image), ImageTooLarge) << budget;
        EXPECT_EQ(image.pixels, pixels);
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(Services().LiveBlocks(), live);
    }
    SetImageMemoryBudget(static_cast<uint32_t>(need));
    EXPECT_EQ(ScaleBitmap(64, 64, &image), ImageServiceOk);
    SetImageMemoryBudget(0);
}

TEST_F(ResamplerTest, ItsMemoryIsTheNewBlockAndTheFiltersBuffers) {
    // Worked out by hand from the filter's layout, 4 channels of floats:
    // contributor records of 8 bytes and 4 coefficients each per contributor,
    // across and down (shrinking or keeping the size: the source's pixels
    // and a margin of half the filter's width on each side; enlarging: the
    // new pixels); a decode row of the source and its margins; a ring of
    // filter-height + 1 new rows; and one more new row, kept for the
    // horizontal pass when the height shrinks or for the vertical one when
    // it grows. The filter's width is 4 source pixels, or 4 / scale when
    // shrinking.
    struct Case {
        int32_t sourceWidth, sourceHeight, width, height;
        uint64_t bytes;
    };
    const Case cases[] = {
        // The same size: 68 contributors each way (544 + 1088 bytes each),
        // decode 1088, horizontal row 1024, ring 5 rows of 1024; block 16384.
        {64, 64, 64, 64, 16384 + 544 + 1088 + 544 + 1088 + 1088 + 1024 + 5120},
        // A quarter across (width 16, margin 8: 32 contributors), half down
        // (width 8, margin 4: 16); decode 32 pixels; rows of 64 bytes, a ring
        // of 9; block 64.
        {16, 8, 4, 4, 64 + 256 + 512 + 128 + 256 + 512 + 64 + 576},
        // Enlarged: 32 contributors each way; decode 13 pixels; a ring of 5
        // rows of 512 and the vertical pass's row; block 4096.
        {9, 9, 32, 32, 4096 + 256 + 512 + 256 + 512 + 208 + 2560 + 512},
        // 100 to 7 across (width ceil(4 / 0.07) = 58, margin 29: 158
        // contributors), 1 to 3 down (3 contributors); decode 158 pixels;
        // a ring of 5 rows of 112 and the vertical pass's row; block 84.
        {100, 1, 7, 3, 84 + 1264 + 2528 + 24 + 48 + 2528 + 560 + 112},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ResampleMemoryBytes(c.sourceWidth, c.sourceHeight, c.width, c.height), c.bytes)
            << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x" << c.height;
    }
    // Sizes it does not resample take nothing.
    EXPECT_EQ(ResampleMemoryBytes(0, 4, 4, 4), 0u);
    EXPECT_EQ(ResampleMemoryBytes(4, 4, ImageMaxSide + 1, 4), 0u);
}
