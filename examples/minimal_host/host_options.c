/* Parsing --frames, --output, --driver and --assets. A window library
 * surface has no close button, so outside Windows the run has a frame count
 * even when none is given. */
#include "host_options.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Walks the arguments once, left to right, filling a record that starts zeroed apart from its
   frame count. The first argument that cannot be used ends the walk with a message in the caller's
   buffer. The frame count passes a strict number check, while the other values are kept as
   pointers into argv, so those strings must outlive the record. */
enum { kMaxFrames = 1000000 };

#ifdef _WIN32
enum { kDefaultFrames = 0 };
#else
enum { kDefaultFrames = 60 };
#endif

static int ParseFrameCount(const char *text, int32_t *frames) {
    char *end = NULL;
    long value = strtol(text, &end, 10);
    /* strtol stops at the first character outside the number, so 12x fails on *end. An overflowing
       number comes back as LONG_MAX or LONG_MIN, which the range check refuses. 0 is refused too,
       so a run without a limit comes only from the default. */
    if (end == text || *end != '\0' || value < 1 || value > kMaxFrames) return 0;
    *frames = (int32_t)value;
    return 1;
}

int ParseHostOptions(int argc, char **argv, HostOptions *options, char *error, size_t capacity) {
    int i;
    memset(options, 0, sizeof *options);
    options->frames = kDefaultFrames;
    for (i = 1; i < argc; ++i) {
        const char *option = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(option, "--help") == 0) {
            /* The walk goes on, so a bad argument after --help still fails the call. */
            options->help = 1;
            continue;
        }
        if (strcmp(option, "--frames") != 0 && strcmp(option, "--output") != 0 &&
            strcmp(option, "--driver") != 0 && strcmp(option, "--assets") != 0) {
            snprintf(error, capacity, "unknown option %s (--help lists them)", option);
            return 0;
        }
        if (value == NULL) {
            snprintf(error, capacity, "%s needs a value", option);
            return 0;
        }
        /* Steps over the value so that it is not taken for an option; a repeated option overwrites
           the earlier value. */
        ++i;
        if (strcmp(option, "--frames") == 0) {
            if (!ParseFrameCount(value, &options->frames)) {
                snprintf(error, capacity, "--frames takes a count from 1 to %d, not %s", kMaxFrames,
                         value);
                return 0;
            }
        } else if (strcmp(option, "--output") == 0) {
            options->output = value;
        } else if (strcmp(option, "--driver") == 0) {
            options->driver = value;
        } else {
            options->assets = value;
        }
    }
    return 1;
}

void PrintHostUsage(const char *program) {
    printf("usage: %s [--frames N] [--output FILE] [--driver PATH] [--assets DIR]\n"
           "  --frames N     draw N frames, then close (default: %s)\n"
           "  --output FILE  write the last frame read back as a binary PPM\n"
           "  --driver PATH  the display driver (default: beside the program)\n"
           "  --assets DIR   where the fonts and the texture are (default: assets beside the "
           "program)\n",
           program, kDefaultFrames == 0 ? "until the window is closed" : "60");
}
