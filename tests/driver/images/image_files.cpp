// The test image files: stb_image_write's encoders, a folder per test.
#include "image_files.h"

#include <fstream>

#include <gtest/gtest.h>

#include "hostsvc.h"

#include "process_id.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Pictures are computed from a colour function, encoded in memory and saved to a folder that the
// host's file search is pointed at. The encoders hand over their output in pieces, and this
// callback adds each piece to the vector passed as context, so the vector must start empty. An
// ImageFolder has to outlive the loads that read from it, since its destructor removes the files.
void Append(void *context, void *data, int size) {
    auto *bytes = static_cast<std::vector<uint8_t> *>(context);
    const uint8_t *begin = static_cast<const uint8_t *>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

} // namespace

RgbImage::RgbImage(int32_t w, int32_t h,
                   const std::function<uint32_t(int32_t x, int32_t y)> &colour)
    : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3) {
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t c = colour(x, y); // 0xRRGGBB
            // Rows are packed without padding: in an image 4 wide, pixel (1, 2) starts at (2 * 4 +
            // 1) * 3 = 27.
            uint8_t *p = rgb.data() + (y * w + x) * 3;
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    }
}

const char *NameOf(ImageFormat format) {
    switch (format) {
    case ImageFormat::Png: return "png";
    case ImageFormat::Bmp: return "bmp";
    case ImageFormat::Tga: return "tga";
    case ImageFormat::TgaRle: return "rle.tga";
    case ImageFormat::Jpeg: return "jpg";
    }
    return "?";
}

ImageFolder::ImageFolder() {
    // This is null when no test is running, so the folder must be created inside a test.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two test runs at once (two build folders) apart.
    std::string name = std::string("r3d-images-") + std::to_string(TestProcessId()) + "-" +
                       test->test_suite_name() + "-" + test->name();
    // Names of parameterised tests contain slashes, which would turn into nested folders.
    for (char &c : name)
        if (c == '/') c = '-';
    folder = std::filesystem::temp_directory_path() / name;
    // Clears what an earlier run with the same process id may have left.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string text = folder.string();
    const char *folders[] = {text.c_str()};
    VFSetSearchFolders(folders, 1);
}

ImageFolder::~ImageFolder() {
    // The search stops pointing at the folder before the folder goes.
    VFSetSearchFolders(nullptr, 0);
    std::error_code ignored;
    // The overload with an error code does not throw, which a destructor must not do.
    std::filesystem::remove_all(folder, ignored);
}

std::vector<uint8_t> ImageFolder::Write(const std::string &name, ImageFormat format,
                                        const RgbImage &image) {
    std::vector<uint8_t> bytes;
    const void *rgb = image.rgb.data();
    int w = image.width, h = image.height;
    switch (format) {
    case ImageFormat::Png: stbi_write_png_to_func(Append, &bytes, w, h, 3, rgb, w * 3); break;
    case ImageFormat::Bmp: stbi_write_bmp_to_func(Append, &bytes, w, h, 3, rgb); break;
    case ImageFormat::Tga:
        // The switch is global to the encoder and survives the call, so both TGA cases set it.
        stbi_write_tga_with_rle = 0;
        stbi_write_tga_to_func(Append, &bytes, w, h, 3, rgb);
        break;
    case ImageFormat::TgaRle:
        stbi_write_tga_with_rle = 1;
        stbi_write_tga_to_func(Append, &bytes, w, h, 3, rgb);
        break;
    // JPEG loses detail even at quality 95, so decoded pixels can differ from the source.
    case ImageFormat::Jpeg: stbi_write_jpg_to_func(Append, &bytes, w, h, 3, rgb, 95); break;
    }
    WriteBytes(name, bytes);
    return bytes;
}

void ImageFolder::WriteBytes(const std::string &name, const std::vector<uint8_t> &bytes) {
    // Binary mode keeps Windows from expanding line-feed bytes inside the image data.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}
