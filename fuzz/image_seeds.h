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
