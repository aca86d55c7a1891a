// Writes the image files with stb_image_write (Debian's libstb-dev, which the
// image loader is built from as well) and maps every file name.
#include "host_files.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "process_id.h"

#include <gtest/gtest.h>

#include "fake_services.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace {

// Black pixels on a diagonal, so textures key some texels out.
std::vector<uint8_t> Picture(int width, int height) {
    // Three bytes per pixel, row after row with no padding. The cast makes the whole product a
    // size_t.
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *pixel = &rgb[(size_t(y) * width + x) * 3];
            bool black = x == y;
            // The factors keep the ramps within a byte for the sizes written here: at most 39 * 6
            // = 234 across and 23 * 9 = 207 down.
            pixel[0] = black ? 0 : uint8_t(x * 6);
            pixel[1] = black ? 0 : uint8_t(y * 9);
            pixel[2] = black ? 0 : uint8_t(200);
        }
    return rgb;
}

// A folder of this process's own (ctest runs many of these programs at once),
// removed when the program ends.
struct OwnFolder {
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) /
                                 ("r3d_reliability_" + std::to_string(TestProcessId()));
    OwnFolder() {
        // An earlier process may have had the same id and left its folder, so start from an empty
        // one.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~OwnFolder() {
        // With an error code remove_all reports failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::string WriteImages() {
    // Static, so the folder outlives this call and is removed at program exit, after the tests
    // have used the files.
    static const OwnFolder own;
    const std::filesystem::path &folder = own.path;
    auto path = [&](const char *name) { return (folder / name).string(); };
    std::vector<uint8_t> png = Picture(40, 24), bmp = Picture(33, 17), tga = Picture(16, 16),
                         jpeg = Picture(24, 20);
    // Sizes must match the Picture calls above. The PNG writer also takes the row stride, 40 * 3 =
    // 120 bytes; the JPEG's 90 is its quality. The first failure skips the remaining writes.
    bool written = stbi_write_png(path(PngImage).c_str(), 40, 24, 3, png.data(), 40 * 3) != 0 &&
                   stbi_write_bmp(path(BmpImage).c_str(), 33, 17, 3, bmp.data()) != 0 &&
                   stbi_write_tga(path(TgaImage).c_str(), 16, 16, 3, tga.data()) != 0 &&
                   stbi_write_jpg(path(JpegImage).c_str(), 24, 20, 3, jpeg.data(), 90) != 0;
    if (!written) {
        fprintf(stderr, "host_files: cannot write the image files into %s\n",
                folder.string().c_str());
        abort();
    }
    return folder.string();
}

} // namespace

std::string HostFileFolder() {
    // The images are written on the first call only; later calls return the same folder.
    static const std::string folder = WriteImages();
    return folder;
}

void MapHostFiles() {
    FakeServices &services = Services();
    for (const char *font : {DefaultFont, WideFont, TallFont, BroadFont})
        services.files[font] = std::string(R3D_TEST_FONT_DIR) + "/" + font;
    for (const char *image : {PngImage, BmpImage, TgaImage, JpegImage})
        services.files[image] = HostFileFolder() + "/" + image;
    // The other-case names copy entries made by the loops above, so they have to come after them.
    services.files[WideFontOtherCase] = services.files[WideFont];
    services.files[PngImageOtherCase] = services.files[PngImage];
    services.files[JpegImageOtherCase] = services.files[JpegImage];
    services.useRealSearch = false;
}
