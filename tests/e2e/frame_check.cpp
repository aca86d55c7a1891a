// r3d_frame_check: what the end-to-end scripts ask of the frames r3ddemo
// wrote, beyond their being there.
//   r3d_frame_check size FILE W H   the PNG header says W x H and the file
//                                   decodes whole at that size
//   r3d_frame_check differ A B      both decode, and their pixels differ
//   r3d_frame_check same A B        both decode to the same size and pixels
// Exit status 0 when it holds, 1 with one line on standard error when not,
// 2 for a wrong command line.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "image_compare.h"

namespace {

// The IHDR chunk follows the 8-byte signature: length, "IHDR", then width
// and height as 32-bit big-endian numbers.
bool ReadHeaderSize(const char *path, uint32_t *width, uint32_t *height) {
    FILE *file = fopen(path, "rb");
    if (file == nullptr) return false;
    unsigned char head[24];
    const bool whole = fread(head, 1, sizeof head, file) == sizeof head;
    fclose(file);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!whole || memcmp(head, kSignature, 8) != 0 || memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto word = [&](int at) {
        return static_cast<uint32_t>(head[at]) << 24 | static_cast<uint32_t>(head[at + 1]) << 16 |
               static_cast<uint32_t>(head[at + 2]) << 8 | head[at + 3];
    };
    *width = word(16);
    *height = word(20);
    return true;
}

int Fail(const std::string &text) {
    fprintf(stderr, "r3d_frame_check: %s\n", text.c_str());
    return 1;
}

bool Decode(const char *path, Picture *picture, std::string *problem) {
    if (ReadPng(path, picture)) return true;
    *problem = std::string(path) + " is not a whole PNG";
    return false;
}

int CheckSize(const char *path, const char *width, const char *height) {
    const unsigned long wanted[2] = {strtoul(width, nullptr, 10), strtoul(height, nullptr, 10)};
    uint32_t got[2];
    if (!ReadHeaderSize(path, &got[0], &got[1])) return Fail(std::string(path) + ": no PNG header");
    if (got[0] != wanted[0] || got[1] != wanted[1])
        return Fail(std::string(path) + " is " + std::to_string(got[0]) + "x" +
                    std::to_string(got[1]) + ", not " + width + "x" + height);
    Picture picture;
    std::string problem;
    if (!Decode(path, &picture, &problem)) return Fail(problem);
    if (static_cast<unsigned long>(picture.width) != wanted[0] ||
        static_cast<unsigned long>(picture.height) != wanted[1])
        return Fail(std::string(path) + " decodes to another size than its header says");
    return 0;
}

int CheckPair(const char *a, const char *b, bool wantSame) {
    Picture first, second;
    std::string problem;
    if (!Decode(a, &first, &problem) || !Decode(b, &second, &problem)) return Fail(problem);
    const bool same =
        first.width == second.width && first.height == second.height && first.rgb == second.rgb;
    if (same == wantSame) return 0;
    if (!wantSame) return Fail(std::string(a) + " and " + b + " hold the same picture");
    if (first.width != second.width || first.height != second.height)
        return Fail(std::string(a) + " is " + std::to_string(first.width) + "x" +
                    std::to_string(first.height) + ", " + b + " " + std::to_string(second.width) +
                    "x" + std::to_string(second.height));
    const ComparisonResult result = ComparePictures(first, second, 0);
    return Fail(std::string(a) + " differs from " + b + " in " +
                std::to_string(result.differingPixels) + " of " +
                std::to_string(result.totalPixels) + " pixels");
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 5 && strcmp(argv[1], "size") == 0) return CheckSize(argv[2], argv[3], argv[4]);
    if (argc == 4 && strcmp(argv[1], "differ") == 0) return CheckPair(argv[2], argv[3], false);
    if (argc == 4 && strcmp(argv[1], "same") == 0) return CheckPair(argv[2], argv[3], true);
    fprintf(stderr, "usage: r3d_frame_check size FILE W H | differ A B | same A B\n");
    return 2;
}
