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
    bool live = false;
    bool help = false;
    bool listScenes = false;
};

// False, with a one-line reason, for an unknown option or a bad value.
bool ParseDemoOptions(int argc, char **argv, DemoOptions *options, char *error, size_t capacity);
void PrintDemoUsage(FILE *out);
