// Options are "--name value" or "--name=value"; flags take no value.
#include "demo_options.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A whole number from low to high; otherwise the problem, in words, with
// the range.
bool ParseCount(const std::string &text, int32_t low, int32_t high, int32_t *value,
                std::string *problem) {
    char *end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would reject a good number.
    errno = 0;
    // long long is wider than int32_t, so 3000000000 arrives intact and is compared with the range
    // before the cast narrows it.
    const long long parsed = strtoll(text.c_str(), &end, 10);
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    // strtoll skips leading spaces and stops at the first character that is no digit. The tests
    // therefore refuse " 5", a text without digits, and "12px", where end is left on the p.
    if (text.empty() || end == text.c_str() || *end != '\0' || text[0] == ' ') {
        *problem = "\"" + text + "\" is not a whole number; allowed: " + range;
        return false;
    }
    // A number too long even for long long comes back clamped with ERANGE set; the bounds catch
    // the rest, so 0 for --frames yields "0 is out of range; allowed: 1 to 10000".
    if (errno == ERANGE || parsed < low || parsed > high) {
        *problem = text + " is out of range; allowed: " + range;
        return false;
    }
    *value = static_cast<int32_t>(parsed);
    return true;
}

// The text splits at the first x: "640x480" gives "640" and "480", while "640x480x2" leaves
// "480x2", which ParseCount refuses. Width is stored before height is checked, so after a failure
// the two may not belong together.
bool ParseSize(const std::string &text, int32_t *width, int32_t *height, std::string *problem) {
    const size_t cross = text.find('x');
    if (cross == std::string::npos) {
        *problem = "\"" + text + "\" is not WIDTHxHEIGHT; allowed: " + std::to_string(kMinSide) +
                   " to " + std::to_string(kMaxSide) + " a side, e.g. 640x480";
        return false;
    }
    std::string side;
    if (!ParseCount(text.substr(0, cross), kMinSide, kMaxSide, width, &side)) {
        *problem = "width " + side;
        return false;
    }
    if (!ParseCount(text.substr(cross + 1), kMinSide, kMaxSide, height, &side)) {
        *problem = "height " + side;
        return false;
    }
    return true;
}

} // namespace

// Options are stored as they are met: a repeated one overrides the earlier, and after a failure
// those already read stay stored. --help does not end the loop, so a bad option behind it still
// fails the call.
bool ParseDemoOptions(int argc, char **argv, DemoOptions *options, char *error, size_t capacity) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string name = argument, value;
        bool hasValue = false;
        size_t equals = argument.find('=');
        // Only the first equals sign splits, so "--output=a=b" gives the value "a=b".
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
        std::string problem;
        auto takeValue = [&]() {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                problem = "a value is missing";
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an option. Whatever
            // follows is taken: "--output --live" names a folder "--live".
            value = argv[++i];
            return true;
        };
        auto text = [&](std::string *target) {
            if (!takeValue()) return false;
            // In DemoOptions an empty driver, assets or sheet stands for the default or for none,
            // so an empty text is refused and the target keeps its old value.
            if (value.empty()) {
                problem = "the value is empty";
                return false;
            }
            *target = value;
            return true;
        };
        bool ok;
        if (name == "--help" || name == "-h")
            ok = flag(&options->help);
        else if (name == "--list-scenes")
            ok = flag(&options->listScenes);
        else if (name == "--live")
            ok = flag(&options->live);
        else if (name == "--no-output")
            ok = flag(&options->noOutput);
        else if (name == "--frames")
            ok = takeValue() && ParseCount(value, 1, kMaxFrames, &options->frames, &problem);
        else if (name == "--size")
            ok = takeValue() && ParseSize(value, &options->width, &options->height, &problem);
        else if (name == "--fps")
            ok = takeValue() && ParseCount(value, kMinFps, kMaxFps, &options->fps, &problem);
        else if (name == "--output")
            ok = text(&options->output);
        else if (name == "--driver")
            ok = text(&options->driver);
        else if (name == "--assets")
            ok = text(&options->assets);
        else if (name == "--scene")
            ok = text(&options->scene);
        else if (name == "--sheet")
            ok = text(&options->sheet);
        else {
            snprintf(error, capacity, "unknown option %s (see --help)", argument.c_str());
            return false;
        }
        if (!ok) {
            // Only flag fails without setting problem, as for "--live=1"; the other failures have
            // put their reason there.
            if (problem.empty()) problem = "it takes no value";
            snprintf(error, capacity, "%s: %s", name.c_str(), problem.c_str());
            return false;
        }
    }
    return true;
}

// The five limits fill the %d places in order. The defaults, such as 48 frames and 640x480, are
// typed into the text and must be changed together with DemoOptions.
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
            "  --no-output      draw and read back every frame, write none\n"
            "  --sheet FILE     also write one PNG of all the run's frames in a grid\n"
            "  --driver PATH    the driver library file (default: beside r3ddemo, else\n"
            "                   the one built with it)\n"
            "  --scene NAME     the scene to draw (default showcase; see --list-scenes)\n"
            "  --assets DIR     the folder of images and fonts; missing, damaged or stale\n"
            "                   ones are written anew at start\n"
            "  --live           show the frames while they are drawn\n"
            "  --fps N          frames a second the live view shows at most, %d to %d\n"
            "                   (default 30)\n"
            "  --list-scenes    list the scenes and exit\n"
            "  --help           show this text and exit\n",
            kMaxFrames, kMinSide, kMaxSide, kMinFps, kMaxFps);
}
