/* The minimal host: loads the display driver by name, opens a channel on a
 * window of its own, draws a few frames through one viewport, reads each one
 * back and presents it, and closes everything again in the reverse order.
 * docs/host-guide.md walks through it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "driver_library.h"
#include "frame_scene.h"
#include "host_options.h"
#include "host_window.h"
#include "hostsvc.h"
#include "ppm_file.h"
#include "program_folder.h"
#include "r3ddrv.h"
#include "result_check.h"
#include "rgb_frame.h"

#ifdef _WIN32
#define DRIVER_FILE "r3ddrv.dll"
#else
#define DRIVER_FILE "libr3ddrv.so"
#endif

enum { kPathCapacity = 4096 };

/* The host's records. The driver keeps their addresses while the channel is
 * open, so they live until the channel is closed. */
typedef struct HostRecords {
    Channel channel;
    Viewport viewport;
} HostRecords;

/* Both blocks of the description are the host's once Description returns. */
static int DescribeDriver(const DriverLibrary *driver, char *name, size_t capacity) {
    DriverDescription description;
    memset(&description, 0, sizeof description);
    if (!CheckResult("Description", driver->Description(&description))) return 0;
    snprintf(name, capacity, "%s", description.name != NULL ? description.name : "unnamed");
    MMfree(description.name);
    MMfree(description.modes);
    return 1;
}

/* The driver finds its fonts and the texture through the service library's
 * file search; this is its one folder. */
static int SetSearchFolder(const char *folder) {
    const char *folders[1];
    folders[0] = folder;
    if (VFSetSearchFolders(folders, 1) != 0) {
        ReportFailure("VFSetSearchFolders(%s) failed: out of memory", folder);
        return 0;
    }
    return 1;
}

/* Copies the frame being drawn into the host's RgbFrame and gives the
 * driver's pixel and palette blocks back at once. */
static int ReadBack(Viewport *viewport, RgbFrame *last) {
    ImageDesc frame;
    int converted;
    memset(&frame, 0, sizeof frame);
    if (!CheckResult("ReadFrame", viewport->ops.ReadFrame(viewport, &frame))) return 0;
    converted = CopyFrameToRgb(&frame, last);
    MMfree(frame.pixels);
    MMfree(frame.palette);
    if (!converted) {
        ReportFailure("ReadFrame gave a frame this host cannot read (%dx%d, %d bytes a pixel)",
                      (int)frame.width, (int)frame.height, (int)frame.bytesPerPixel);
        return 0;
    }
    return 1;
}

/* Draws until the frame count is reached or the window is closed. In buffer
 * mode 1 ReadFrame copies the back buffer, which Present swaps away, so the
 * frame is read first; in any other mode the one buffer still holds the
 * frame after Present. */
static int RunFrames(HostRecords *records, HostWindow *window, int32_t frames, RgbFrame *last,
                     int32_t *framesDone) {
    Channel *channel = &records->channel;
    Viewport *viewport = &records->viewport;
    int32_t frame;
    for (frame = 1; frames == 0 || frame <= frames; ++frame) {
        const int readFirst = channel->bufferMode == BufferModeDouble;
        if (!PumpHostWindow(window)) return 1;
        if (!DrawSceneFrame(viewport, frame)) return 0;
        if (readFirst && !ReadBack(viewport, last)) return 0;
        if (!CheckResult("Present", channel->ops.Present(channel))) return 0;
        if (!readFirst && !ReadBack(viewport, last)) return 0;
        *framesDone = frame;
    }
    return 1;
}

/* Opens the channel and its viewport, runs the frames and closes both. */
static int RunChannel(const DriverLibrary *driver, HostWindow *window, const HostOptions *options,
                      RgbFrame *last, int32_t *framesDone) {
    struct HWND__ *handle = HostWindowHandle(window);
    OpenParams params;
    int ok;
    HostRecords *records = (HostRecords *)calloc(1, sizeof *records);
    if (records == NULL) {
        ReportFailure("out of memory for the channel records");
        return 0;
    }
    memset(&params, 0, sizeof params);
    params.width = SceneWidth;
    params.height = SceneHeight;
    params.windowRef = &handle;
    if (!CheckResult("OpenChannel", driver->OpenChannel(&records->channel, &params))) {
        free(records);
        return 0;
    }
    /* CreateViewport needs the channel field set; it writes the slots. */
    records->viewport.channel = &records->channel;
    ok = CheckResult("CreateViewport", records->channel.ops.CreateViewport(&records->viewport));
    if (ok) {
        ok = LoadSceneFiles(&records->channel) &&
             RunFrames(records, window, options->frames, last, framesDone);
        ok = CheckResult("DestroyViewport",
                         records->viewport.ops.DestroyViewport(&records->viewport)) &&
             ok;
    }
    /* CloseChannel also releases the texture and the font. */
    ok = CheckResult("CloseChannel", driver->CloseChannel(&records->channel)) && ok;
    free(records);
    return ok;
}

/* The path given, else the name in the program's folder; 0 when it does
 * not fit. */
static int JoinPath(char *path, const char *given, const char *folder, const char *name) {
    int length = given != NULL
                     ? snprintf(path, kPathCapacity, "%s", given)
                     : snprintf(path, kPathCapacity, "%s" PATH_SEPARATOR "%s", folder, name);
    return length >= 0 && length < kPathCapacity;
}

static int Run(const HostOptions *options) {
    char folder[kPathCapacity] = "", driverPath[kPathCapacity], assets[kPathCapacity];
    char error[1024], driverName[128];
    DriverLibrary driver;
    HostWindow *window;
    RgbFrame last;
    int32_t framesDone = 0;
    int ok;

    if ((options->driver == NULL || options->assets == NULL) &&
        !FindProgramFolder(folder, sizeof folder)) {
        ReportFailure("cannot find the program's folder: give --driver and --assets");
        return 0;
    }
    if (!JoinPath(driverPath, options->driver, folder, DRIVER_FILE) ||
        !JoinPath(assets, options->assets, folder, "assets")) {
        ReportFailure("a path is longer than %d bytes", kPathCapacity - 1);
        return 0;
    }

    if (!LoadDriverLibrary(driverPath, &driver, error, sizeof error)) {
        ReportFailure("%s", error);
        return 0;
    }
    ok = DescribeDriver(&driver, driverName, sizeof driverName) && SetSearchFolder(assets);
    window =
        ok ? OpenHostWindow(SceneWidth, SceneHeight, "minimal host", error, sizeof error) : NULL;
    if (ok && window == NULL) {
        ReportFailure("%s", error);
        ok = 0;
    }
    memset(&last, 0, sizeof last);
    if (ok) ok = RunChannel(&driver, window, options, &last, &framesDone);
    CloseHostWindow(window);
    UnloadDriverLibrary(&driver);

    if (ok && options->output != NULL) {
        if (framesDone == 0) {
            ReportFailure("no frame was drawn, so none is written to %s", options->output);
            ok = 0;
        } else if (!WritePpmFile(options->output, &last)) {
            ReportFailure("cannot write %s", options->output);
            ok = 0;
        }
    }
    ReleaseRgbFrame(&last);
    if (ok)
        printf("minimal_host: %d frames at %dx%d through %s\n", (int)framesDone, SceneWidth,
               SceneHeight, driverName);
    return ok;
}

int main(int argc, char **argv) {
    HostOptions options;
    char error[256];
    if (!ParseHostOptions(argc, argv, &options, error, sizeof error)) {
        ReportFailure("%s", error);
        return 2;
    }
    if (options.help) {
        PrintHostUsage(argv[0]);
        return 0;
    }
    return Run(&options) ? 0 : 1;
}
