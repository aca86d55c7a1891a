// Seeds for the image fuzzer and the test suite's replay of them: real
// files of the four decoded formats and hostile variants of them.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct ImageSeed {
    std::string name;
    std::vector<uint8_t> bytes;
    bool wellFormed; // a real file the loader must decode
};

std::vector<ImageSeed> ImageSeeds();

// A PNG file declaring width x height pixels of 8 bits per channel in the
// given colour type (0 grey, 2 truecolour) whose image data is the zlib
// stream handed in: what hostile PNGs are built from.
std::vector<uint8_t> PngWithImageData(uint32_t width, uint32_t height, uint8_t colourType,
                                      const std::vector<uint8_t> &zlib);
