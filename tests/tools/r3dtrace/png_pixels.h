// A PNG file the tool wrote, read back as 0x00RRGGBB words, rows top first.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace r3d_test {

struct PngPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> words;
};

// False when the file is missing or not a PNG.
bool ReadPngPixels(const std::string &path, PngPixels &picture);

} // namespace r3d_test
