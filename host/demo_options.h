// The demo's command line.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

struct DemoOptions {
    int32_t frames = 48;
    int32_t width = 640;
    int32_t height = 480;
    std::string output = "out/frames";
    std::string driver; // empty: the default place
    std::string assets; // empty: the default place
    std::string scene = "showcase";
    std::string sheet;     // empty: no contact sheet
    bool noOutput = false; // draw and read back, write no frames
    bool live = false;
    int32_t fps = 30; // the live view's pace
    bool help = false;
    bool listScenes = false;
};

inline constexpr int32_t kMaxFrames = 10000; // frame_0000.png to frame_9999.png
inline constexpr int32_t kMinSide = 64;
inline constexpr int32_t kMaxSide = 4096;
inline constexpr int32_t kMinFps = 1;
inline constexpr int32_t kMaxFps = 240;

// False, with a one-line reason, for an unknown option or a bad value; a
// number out of range is answered with the range allowed.
bool ParseDemoOptions(int argc, char **argv, DemoOptions *options, char *error, size_t capacity);
void PrintDemoUsage(FILE *out);
