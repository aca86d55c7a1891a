// Options are "--name value" or "--name=value"; flags take no value.
#include "demo_options.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int32_t kMaxFrames = 10000; // frame_0000.png to frame_9999.png
constexpr int32_t kMinSide = 64;
constexpr int32_t kMaxSide = 4096;

bool ParseCount(const char *text, int32_t low, int32_t high, int32_t *value) {
    char *end = nullptr;
    long parsed = strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high) return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

bool ParseSize(const char *text, int32_t *width, int32_t *height) {
    const char *cross = strchr(text, 'x');
    if (cross == nullptr) return false;
    std::string first(text, static_cast<size_t>(cross - text));
    return ParseCount(first.c_str(), kMinSide, kMaxSide, width) &&
           ParseCount(cross + 1, kMinSide, kMaxSide, height);
}

} // namespace

bool ParseDemoOptions(int argc, char **argv, DemoOptions *options, char *error, size_t capacity) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string name = argument, value;
        bool hasValue = false;
        size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        auto flag = [&](bool *target) {
            if (hasValue) return false;
            *target = true;
            return true;
        };
        auto takeValue = [&]() {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        bool ok;
        if (name == "--help" || name == "-h")
            ok = flag(&options->help);
        else if (name == "--list-scenes")
            ok = flag(&options->listScenes);
        else if (name == "--live")
            ok = flag(&options->live);
        else if (name == "--frames")
            ok = takeValue() && ParseCount(value.c_str(), 1, kMaxFrames, &options->frames);
        else if (name == "--size")
            ok = takeValue() && ParseSize(value.c_str(), &options->width, &options->height);
        else if (name == "--output")
            ok = takeValue() && !(options->output = value).empty();
        else if (name == "--driver")
            ok = takeValue() && !(options->driver = value).empty();
        else if (name == "--assets")
            ok = takeValue() && !(options->assets = value).empty();
        else if (name == "--scene")
            ok = takeValue() && !(options->scene = value).empty();
        else {
            snprintf(error, capacity, "unknown option %s (see --help)", argument.c_str());
            return false;
        }
        if (!ok) {
            snprintf(error, capacity, "bad or missing value for %s (see --help)", name.c_str());
            return false;
        }
    }
    return true;
}

void PrintDemoUsage(FILE *out) {
    fprintf(out,
            "usage: r3ddemo [options]\n"
            "Draws a scene through the display driver and writes every frame, read back\n"
            "from the driver, as a PNG file.\n"
            "\n"
            "  --frames N       frames to draw, 1 to %d (default 48)\n"
            "  --size WxH       channel size in pixels, %d to %d a side (default 640x480)\n"
            "  --output DIR     folder for frame_NNNN.png (default out/frames); frames\n"
            "                   of an earlier run there are removed first\n"
            "  --driver PATH    the driver library (default: beside r3ddemo, else the build's)\n"
            "  --scene NAME     the scene to draw (default showcase; see --list-scenes)\n"
            "  --assets DIR     the folder of images and fonts, written on first run\n"
            "  --live           show the frames while they are drawn\n"
            "  --list-scenes    list the scenes and exit\n"
            "  --help           show this text and exit\n",
            kMaxFrames, kMinSide, kMaxSide);
}
