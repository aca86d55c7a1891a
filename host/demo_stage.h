// The host's side of one demo run: the Channel and Viewport records it owns
// (zeroed before the driver sees them), the ids it gives its images and
// fonts, and the render-mode words it sets. Scenes draw only through the
// operation slots of these records.
#pragma once

#include <stdint.h>

#include "r3ddrv.h"

enum StageViewport : int32_t {
    MainViewport = 0, // the whole channel, or the first of the side-by-side views
    WireViewport = 1,
    PointViewport = 2,
    StageViewportCount = 3,
};

enum DemoImageId : int32_t {
    SkyImageId = 1,
    CrateTextureId = 2,
    FloorTextureId = 3,
    GrilleTextureId = 4,
};

enum DemoFontId : int32_t {
    LargeFontId = 2,
    SmallFontId = 3, // the default font enlarged, or loaded again to check it
};

typedef void (*StageWarning)(void *context, const char *text);

struct DemoStage {
    Channel channel;
    Viewport viewports[StageViewportCount];
    int32_t width;
    int32_t height;
    const char *driverName;
    const char *assetFolder; // named in the warnings about its files
    int32_t textScale;       // whole-pixel scale of text and overlay (TextScale)
    int32_t smallFont;       // the font id of small text: the default's, or its enlargement
    uint32_t warnedImages;   // bit per image id: each failure is reported once
    StageWarning warn;       // where a scene reports what it could not load
    void *warnContext;
};

// Reports a formatted warning through the stage.
void StageWarn(const DemoStage *stage, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
