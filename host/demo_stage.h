// The host's side of one demo run: the Channel and Viewport records it owns
// (zeroed before the driver sees them), the ids it gives its images and
// fonts, and the render-mode words it sets. Scenes draw only through the
// operation slots of these records.
#pragma once

#include <stdint.h>

#include "driver/core/host_records.h"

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
    DefaultFontId = -1, // loaded by the driver at channel open
    LargeFontId = 2,
};

// The render-mode word as the driver decodes it: shading in bits 0-2, the
// kind in bits 3-5, bits 9-11 = 2 for depth testing, bit 13 all edges.
enum RenderModeWord : int32_t {
    ModeFlat = 0x0,
    ModeSmooth = 0x4,
    ModeSolid = 0x00,
    ModePoints = 0x08,
    ModeWire = 0x10,
    ModeDepthTest = 0x400,
    ModeAllEdges = 0x2000,
};

enum BufferModeWord : int32_t {
    DoubleBufferedMode = 1,
    SingleBufferedMode = 2,
};

typedef void (*StageWarning)(void *context, const char *text);

struct DemoStage {
    Channel channel;
    Viewport viewports[StageViewportCount];
    int32_t width;
    int32_t height;
    const char *driverName;
    StageWarning warn; // where a scene reports what it could not load
    void *warnContext;
};

// Reports a formatted warning through the stage.
void StageWarn(const DemoStage *stage, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
