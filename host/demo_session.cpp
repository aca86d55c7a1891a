// The frame loop.
#include "demo_session.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "demo_assets.h"
#include "hostsvc.h"
#include "host_window.h"
#include "scene_kit.h"

namespace {

void DescribeDriver(const DriverLibrary &driver, SessionReport *report) {
    DriverDescription description{};
    driver.Description(&description);
    snprintf(report->driverName, sizeof report->driverName, "%s",
             description.name != nullptr ? description.name : "unnamed driver");
    // Both blocks are the host's once Description returns.
    MMfree(description.name);
    MMfree(description.modes);
}

// Reads the channel's frame back and hands it to the sink; the copy the
// driver made is released at once.
bool ReadBackFrame(DemoStage *stage, RgbImage *image, char *error, size_t capacity) {
    Viewport *viewport = &stage->viewports[MainViewport];
    ImageDesc frame{};
    int32_t result = viewport->ops.ReadFrame(viewport, &frame);
    if (result != ResultOk) {
        snprintf(error, capacity, "ReadFrame failed (result %d)", result);
        return false;
    }
    bool converted = ConvertFrame(frame, image);
    MMfree(frame.pixels);
    MMfree(frame.palette);
    if (!converted) {
        snprintf(error, capacity, "ReadFrame gave a frame this host cannot read (%dx%d, %d bytes)",
                 frame.width, frame.height, frame.bytesPerPixel);
        return false;
    }
    return true;
}

bool RunFrames(DemoStage *stage, HostWindow *window, const SessionSettings &settings,
               SessionReport *report, char *error, size_t capacity) {
    LoadSmallFont(stage);
    if (!settings.scene->Load(stage)) {
        snprintf(error, capacity, "scene %s cannot be set up", settings.scene->name);
        return false;
    }
    RgbImage image{};
    bool ok = true;
    for (int32_t frame = 0; frame < settings.frameCount && ok; ++frame) {
        settings.scene->DrawFrame(stage, frame, settings.frameCount);
        // ReadFrame copies the buffer being drawn. Double-buffered, that is
        // the finished frame only until Present swaps it away, so it is read
        // first (without the cursor, which Present draws); single-buffered,
        // the one buffer still holds the frame after Present, cursor and all.
        const bool readFirst = stage->channel.bufferMode == BufferModeDouble;
        if (readFirst) ok = ReadBackFrame(stage, &image, error, capacity);
        stage->channel.ops.Present(&stage->channel);
        if (ok && !readFirst) ok = ReadBackFrame(stage, &image, error, capacity);
        if (!ok) break;
        if (!PumpHostWindow(window)) break;
        ++report->framesDone;
        if (settings.sink != nullptr && !settings.sink(settings.sinkContext, frame, image)) break;
        if (settings.presented != nullptr && !settings.presented(settings.sinkContext, window))
            break;
    }
    ReleaseRgbImage(&image);
    return ok;
}

} // namespace

bool RunSession(const DriverLibrary &driver, const SessionSettings &settings, SessionReport *report,
                char *error, size_t capacity) {
    *report = SessionReport{};
    if (!PrepareAssets(settings.assetFolder, settings.fontSource, settings.width, settings.height,
                       error, capacity))
        return false;
    // The sky is painted for the channel and drawn pixel for pixel, so a
    // large channel's sky passes the loader's default budget; the host, which
    // painted the file itself, allows what it needs (decoded rows and pixel
    // block and the JPEG decoder's planes, 16 bytes a pixel in all).
    const SkySize sky = SkySizeFor(settings.width, settings.height);
    const uint64_t skyBytes = static_cast<uint64_t>(sky.width) * sky.height * 16u;
    VGSetImageMemoryBudget(skyBytes > DefaultImageMemoryBudget ? static_cast<uint32_t>(skyBytes)
                                                               : 0u);
    const char *folders[1] = {settings.assetFolder};
    if (VFSetSearchFolders(folders, 1) != 0) {
        snprintf(error, capacity, "cannot set the file search");
        return false;
    }
    DescribeDriver(driver, report);

    HostWindow *window = CreateHostWindow(settings.width, settings.height, settings.showWindow,
                                          "r3ddemo", error, capacity);
    if (window == nullptr) return false;
    // The host's records: zeroed, owned here, handed to the driver by address.
    DemoStage *stage = static_cast<DemoStage *>(calloc(1, sizeof(DemoStage)));
    if (stage == nullptr) {
        DestroyHostWindow(window);
        snprintf(error, capacity, "out of memory");
        return false;
    }
    stage->width = settings.width;
    stage->height = settings.height;
    stage->driverName = report->driverName;
    stage->assetFolder = settings.assetFolder;
    stage->textScale = TextScale(settings.width, settings.height);
    stage->smallFont = DefaultFontId;
    stage->warn = settings.warn;
    stage->warnContext = settings.warnContext;

    HWND__ *handle = HostWindowHandle(window);
    OpenParams params{};
    params.width = settings.width;
    params.height = settings.height;
    params.windowRef = &handle;
    int32_t opened = driver.OpenChannel(&stage->channel, &params);
    bool ok = opened == ResultOk;
    if (!ok) snprintf(error, capacity, "the driver cannot open a channel (result %d)", opened);
    if (ok) {
        ok = RunFrames(stage, window, settings, report, error, capacity);
        stage->channel.ops.CloseChannel(&stage->channel);
    }
    free(stage);
    DestroyHostWindow(window);
    return ok;
}
