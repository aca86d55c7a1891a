// Picture reading, comparison and the difference image.
#include "image_compare.h"

#include <stdlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <stb_image_write.h>

bool ReadPng(const std::string &path, Picture *picture) {
    int width = 0, height = 0, channels = 0;
    // The final 3 makes stb_image convert to RGB whatever the file holds, dropping alpha and
    // expanding grey; channels receives the file's own count and goes unused.
    unsigned char *pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr) return false;
    picture->width = width;
    picture->height = height;
    picture->rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3u);
    stbi_image_free(pixels);
    return true;
}

Picture PictureOf(const RgbImage &image) {
    Picture picture;
    picture.width = image.width;
    picture.height = image.height;
    // The bytes are copied, so the picture stays valid after the image is released. Rows must be
    // packed at width * 3 bytes.
    picture.rgb.assign(image.pixels,
                       image.pixels + static_cast<size_t>(image.width) * image.height * 3u);
    return picture;
}

bool WritePicture(const std::string &path, const Picture &picture) {
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                          picture.width * 3) != 0;
}

ComparisonResult ComparePictures(const Picture &actual, const Picture &expected,
                                 int32_t channelTolerance) {
    ComparisonResult result{actual.width == expected.width && actual.height == expected.height, 0,
                            static_cast<int64_t>(expected.width) * expected.height, 0};
    // On a size mismatch both difference fields stay 0, so callers must test sameSize before
    // reading them as a match.
    if (!result.sameSize) return result;
    for (int64_t i = 0; i < result.totalPixels; ++i) {
        int32_t worst = 0;
        for (int32_t c = 0; c < 3; ++c) {
            int32_t d = abs(actual.rgb[3 * i + c] - expected.rgb[3 * i + c]);
            if (d > worst) worst = d;
        }
        // Differences within the tolerance are recorded too: at tolerance 2, a pixel off by 2
        // raises this to 2 but is not counted.
        if (worst > result.largestDifference) result.largestDifference = worst;
        if (worst > channelTolerance) ++result.differingPixels;
    }
    return result;
}

bool WithinTolerance(const ComparisonResult &result, const PictureTolerance &tolerance) {
    if (!result.sameSize) return false;
    // Multiplying by the share avoids a division by zero for an empty picture. A share of 0.001 of
    // 320 x 240 pixels allows 76.8, so 76 pass and 77 fail.
    return static_cast<double>(result.differingPixels) <=
           tolerance.pixelShare * static_cast<double>(result.totalPixels);
}

Picture DifferencePicture(const Picture &actual, const Picture &expected,
                          int32_t channelTolerance) {
    Picture difference = expected;
    // With different sizes the pixels cannot be paired, so the expected picture is returned
    // undimmed.
    if (actual.width != expected.width || actual.height != expected.height) return difference;
    const size_t pixels = static_cast<size_t>(expected.width) * expected.height;
    for (size_t i = 0; i < pixels; ++i) {
        bool differs = false;
        for (int32_t c = 0; c < 3; ++c)
            differs =
                differs || abs(actual.rgb[3 * i + c] - expected.rgb[3 * i + c]) > channelTolerance;
        // Dimmed channels reach at most 255 / 4 = 63, so full red stands out even over a bright
        // red area.
        for (int32_t c = 0; c < 3; ++c)
            difference.rgb[3 * i + c] =
                differs ? (c == 0 ? 255 : 0) : static_cast<uint8_t>(expected.rgb[3 * i + c] / 4);
    }
    return difference;
}
