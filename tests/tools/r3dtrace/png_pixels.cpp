// PNG reading through stb_image, for the tests only.
#include "png_pixels.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace r3d_test {

bool ReadPngPixels(const std::string &path, PngPixels &picture) {
    int channels = 0;
    // The last argument asks for three bytes a pixel whatever the file holds, so channels only
    // receives the file's own count and the loop can step by three: bytes 0x12, 0x34, 0x56 become
    // 0x00123456.
    unsigned char *rgb = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (rgb == nullptr) return false;
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    picture.words.resize(count);
    for (size_t i = 0; i < count; ++i)
        picture.words[i] = static_cast<uint32_t>(rgb[i * 3]) << 16 |
                           static_cast<uint32_t>(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    stbi_image_free(rgb);
    return true;
}

} // namespace r3d_test
