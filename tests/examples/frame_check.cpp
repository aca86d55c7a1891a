// Compares a frame the minimal host wrote (binary PPM) with its reference
// picture (PNG), with the end-to-end tests' comparison and their tolerance:
// none, since every target draws the same bits. On a difference it writes
// the actual frame and a difference image beside the PPM.
//   example_frame_check ACTUAL.ppm GOLDEN.png
// R3D_UPDATE_GOLDEN=1 writes the frame as the new reference instead; look at
// it before keeping it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "image_compare.h"
#include "ppm_reader.h"

namespace {

constexpr PictureTolerance kTolerance{0, 0.0};

bool UpdateWanted() {
    const char *update = getenv("R3D_UPDATE_GOLDEN");
    return update != nullptr && strcmp(update, "1") == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s ACTUAL.ppm GOLDEN.png\n", argv[0]);
        return 2;
    }
    const std::string actualPath = argv[1], goldenPath = argv[2];
    Picture actual, expected;
    std::string error;
    if (!ReadPpm(actualPath, &actual, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (UpdateWanted()) {
        if (!WritePicture(goldenPath, actual)) {
            fprintf(stderr, "cannot write %s\n", goldenPath.c_str());
            return 1;
        }
        printf("wrote %s: look at it before keeping it\n", goldenPath.c_str());
        return 0;
    }
    if (!ReadPng(goldenPath, &expected)) {
        fprintf(stderr, "cannot read the reference %s\n", goldenPath.c_str());
        return 1;
    }
    const ComparisonResult result = ComparePictures(actual, expected, kTolerance.channel);
    if (WithinTolerance(result, kTolerance)) return 0;
    if (!result.sameSize) {
        fprintf(stderr, "the frame is %dx%d, the reference %dx%d\n", actual.width, actual.height,
                expected.width, expected.height);
        return 1;
    }
    const std::string actualPng = actualPath + ".png", differencePng = actualPath + ".diff.png";
    WritePicture(actualPng, actual);
    WritePicture(differencePng, DifferencePicture(actual, expected, kTolerance.channel));
    fprintf(stderr,
            "%lld of %lld pixels differ from %s (largest channel difference %d); the frame is "
            "%s, the differences in red in %s\n",
            static_cast<long long>(result.differingPixels),
            static_cast<long long>(result.totalPixels), goldenPath.c_str(),
            result.largestDifference, actualPng.c_str(), differencePng.c_str());
    return 1;
}
