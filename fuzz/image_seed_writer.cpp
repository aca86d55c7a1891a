// Writes the image fuzzer's seeds (image_seeds.cpp) into a folder; run by
// scripts/fuzz-image.
//   image_seed_writer FOLDER
#include <stdio.h>

#include <string>

#include "image_seeds.h"

// Exits with 2 unless exactly one argument is given, and with 1 at the first seed that cannot be
// opened, leaving those already written in place. The folder must exist beforehand, because fopen
// creates files but no directories.
int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: image_seed_writer FOLDER\n");
        return 2;
    }
    int written = 0;
    for (const ImageSeed &seed : ImageSeeds()) {
        std::string path = std::string(argv[1]) + "/" + seed.name;
        FILE *file = fopen(path.c_str(), "wb");
        if (file == nullptr) {
            perror(path.c_str());
            return 1;
        }
        fwrite(seed.bytes.data(), 1, seed.bytes.size(), file);
        fclose(file);
        ++written;
    }
    printf("image_seed_writer: %d seeds in %s\n", written, argv[1]);
    return 0;
}
