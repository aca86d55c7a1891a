// Real image files for the loader tests, written by the tests themselves
// with stb_image_write into a folder of their own that the host's file
// search is pointed at.
#pragma once

#include <stdint.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

enum class ImageFormat { Png, Bmp, Tga, TgaRle, Jpeg };

struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb; // top row first

    RgbImage(int32_t w, int32_t h, const std::function<uint32_t(int32_t x, int32_t y)> &colour);
    const uint8_t *At(int32_t x, int32_t y) const { return rgb.data() + (y * width + x) * 3; }
};

class ImageFolder {
  public:
    ImageFolder();  // a fresh folder, set as the only search folder
    ~ImageFolder(); // removed with its files, the search folders cleared

    // Writes the image in the format under the name; returns its bytes.
    std::vector<uint8_t> Write(const std::string &name, ImageFormat format, const RgbImage &image);
    void WriteBytes(const std::string &name, const std::vector<uint8_t> &bytes);
    std::filesystem::path PathOf(const std::string &name) const { return folder / name; }

  private:
    std::filesystem::path folder;
};

const char *NameOf(ImageFormat format);
