// Comparing a rendered frame with a reference picture the way graphics
// conformance suites do: a pixel differs when any channel is off by more
// than the per-channel tolerance, and the comparison fails when the share
// of differing pixels exceeds the allowed share. On failure the actual frame
// and a difference image are written for a person to look at.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "frame_image.h"

struct PictureTolerance {
    int32_t channel;   // largest difference of one channel, 0 to 255
    double pixelShare; // largest share of differing pixels, 0 to 1
};

struct ComparisonResult {
    bool sameSize;
    int64_t differingPixels;
    int64_t totalPixels;
    int32_t largestDifference;
};

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, rows top first
};

bool ReadPng(const std::string &path, Picture *picture);
Picture PictureOf(const RgbImage &image);
bool WritePicture(const std::string &path, const Picture &picture);

ComparisonResult ComparePictures(const Picture &actual, const Picture &expected,
                                 int32_t channelTolerance);
bool WithinTolerance(const ComparisonResult &result, const PictureTolerance &tolerance);
// Differing pixels in red over a dimmed copy of the expected picture.
Picture DifferencePicture(const Picture &actual, const Picture &expected, int32_t channelTolerance);
