// One run of a scene through the driver, as a host engine runs its frames:
// assets ready, file search set, a window, a channel opened through the
// driver's export, the scene loaded, then for every frame the drawing,
// Present and the read-back with ReadFrame; at the end the channel closed
// through its slot.
#pragma once

#include <stddef.h>

#include "demo_scenes.h"
#include "driver_library.h"
#include "frame_image.h"

struct HostWindow;

// Receives every frame read back; false stops the run early.
typedef bool (*FrameSink)(void *context, int32_t frame, const RgbImage &image);
// Sees the window after every Present, with what the driver presented into
// it (the cursor included, in every buffer mode); false stops the run early.
typedef bool (*PresentedSink)(void *context, const HostWindow *window);

struct SessionSettings {
    const DemoScene *scene;
    int32_t width;
    int32_t height;
    int32_t frameCount;
    const char *assetFolder; // written on first run; the file search's folder
    const char *fontSource;  // where missing fonts are copied from, or null
    bool showWindow;         // on Windows: show the real window
    StageWarning warn;
    void *warnContext;
    FrameSink sink;
    PresentedSink presented; // null: nobody looks at the window
    void *sinkContext;       // handed to sink and presented
};

struct SessionReport {
    int32_t framesDone;
    char driverName[64];
};

// False, with a one-line reason, when the run could not be made or a frame
// could not be read back.
bool RunSession(const DriverLibrary &driver, const SessionSettings &settings, SessionReport *report,
                char *error, size_t capacity);
