// The resampler's filter: the library's own pixels at every kind of size
// change, and weights set up in steps that grow with a side's input plus
// output rather than with their product.
#include <gmock/gmock.h>

#include <stdlib.h>

#include <vector>

#include "driver_fixture.h"
#include "image_budget.h"
#include "resample_filter.h"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace {

struct SizeChange {
    int32_t sourceWidth, sourceHeight, width, height;
};

std::vector<uint8_t> NoisePixels(int32_t width, int32_t height, int alphaByte, unsigned seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    srand(seed);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Alpha keyed on most pixels, partial on some, as textures have.
        bool alpha = static_cast<int>(i % 4) == alphaByte;
        int noise = rand();
        pixels[i] = static_cast<uint8_t>(alpha ? (noise % 7 == 0 ? noise >> 8 : (noise & 1) * 255)
                                               : noise >> 4);
    }
    return pixels;
}

class ResampleFilterTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        StartBudget();
    }
};

TEST_F(ResampleFilterTest, EverySizeChangeGivesTheLibrarysOwnPixels) {
    const SizeChange changes[] = {
        {1, 1, 1, 1},         {7, 5, 3, 9},       {64, 64, 64, 64}, {100, 3, 64, 2},
        {5, 300, 4, 256},     {1000, 1, 1, 1},    {3, 3, 1000, 2},  {257, 129, 256, 128},
        {3000, 2, 2048, 2},   {2, 3000, 2, 2048}, {33, 17, 16, 32}, {1, 700, 1, 512},
        {640, 480, 512, 256},
    };
    unsigned seed = 1;
    for (const SizeChange &change : changes) {
        for (int alphaByte : {3, 0}) {
            // The source's rows padded, as a pitch may pad them.
            int32_t sourcePitch = change.sourceWidth * 4 + 8;
            std::vector<uint8_t> source =
                NoisePixels(sourcePitch / 4, change.sourceHeight, alphaByte, seed++);
            size_t bytes = static_cast<size_t>(change.width) * change.height * 4;
            std::vector<uint8_t> ours(bytes), library(bytes);
            ASSERT_TRUE(FilterResize(source.data(), change.sourceWidth, change.sourceHeight,
                                     sourcePitch, ours.data(), change.width, change.height,
                                     change.width * 4, alphaByte));
            ASSERT_TRUE(stbir_resize_uint8_generic(
                source.data(), change.sourceWidth, change.sourceHeight, sourcePitch, library.data(),
                change.width, change.height, change.width * 4, 4, alphaByte, 0, STBIR_EDGE_CLAMP,
                STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr));
            EXPECT_TRUE(ours == library)
                << change.sourceWidth << "x" << change.sourceHeight << " -> " << change.width << "x"
                << change.height << ", alpha in byte " << alphaByte;
        }
    }
}

TEST_F(ResampleFilterTest, WeighingTakesStepsInProportionToTheSidesNotTheirProduct) {
    // The shrinks a texture load asks for at the widest sides (a side the
    // renderer's largest texture side already fits still goes through the
    // shrinking weights), each way round.
    const SizeChange changes[] = {
        {15873, 1, 8192, 1}, {16383, 2, 8192, 2}, {8192, 1, 8192, 1},
        {1, 16383, 1, 8192}, {16384, 1, 1, 1},    {4097, 3, 4096, 2},
    };
    for (const SizeChange &change : changes) {
        std::vector<uint8_t> source(static_cast<size_t>(change.sourceWidth) * change.sourceHeight *
                                    4);
        std::vector<uint8_t> target(static_cast<size_t>(change.width) * change.height * 4);
        ASSERT_TRUE(FilterResize(source.data(), change.sourceWidth, change.sourceHeight,
                                 change.sourceWidth * 4, target.data(), change.width, change.height,
                                 change.width * 4, 3));
        // Each output texel walks the inputs its filter reaches (about four
        // output texels' worth) and one more, twice, so the walks visit each
        // input about eight times; the library's walks took input x output
        // steps, 130 million for the first change.
        uint64_t sides = static_cast<uint64_t>(change.sourceWidth) + change.width +
                         change.sourceHeight + change.height;
        EXPECT_LE(LastFilterSetupSteps(), 16 * sides)
            << change.sourceWidth << "x" << change.sourceHeight << " -> " << change.width << "x"
            << change.height;
    }
}

} // namespace
