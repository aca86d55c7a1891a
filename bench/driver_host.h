// The host of the driver benchmarks: one channel opened through the export on
// the null platform, one viewport per render mode, a texture, a background
// image, and the host records (polygons, markers, points, text) the drawing
// slots are called with.
#pragma once

#include <stdint.h>

#include "r3ddrv.h"

// The six routines' render-mode words, each with depth testing on.
enum BenchMode : int32_t {
    ModeSolidFlat = RenderModeDepthTest | RenderModeSolid | RenderModeFlat,
    ModeSolidSmooth = RenderModeDepthTest | RenderModeSolid | RenderModeSmooth,
    ModePointsFlat = RenderModeDepthTest | RenderModePoints | RenderModeFlat,
    ModePointsSmooth = RenderModeDepthTest | RenderModePoints | RenderModeSmooth,
    ModeWireFlat = RenderModeDepthTest | RenderModeWireframe | RenderModeFlat,
    ModeWireSmooth = RenderModeDepthTest | RenderModeWireframe | RenderModeSmooth,
};

inline constexpr int32_t BenchTextureId = 5;
inline constexpr int32_t BenchBackgroundId = 9;

struct BenchHost {
    Channel channel;
    OpenParams params;
    struct HWND__ *window;
    Viewport solidFlat, solidSmooth, pointsFlat, pointsSmooth, wireFlat, wireSmooth;
    Viewport background; // solid flat, with an enabled background image
};

// Opens the channel (fonts searched in fontFolder), loads the texture and
// the background, creates the viewports; false when any step fails.
bool OpenBenchHost(BenchHost &host, const char *fontFolder);
void CloseBenchHost(BenchHost &host);

// A polygon of count vertices (3 to 16) on a circle, with colours, w, u, v;
// textured names the benchmark texture.
struct Polygon MakeBenchPolygon(int32_t count, bool textured);
MarkerPoint MakeBenchMarker();
// count characters that all have glyphs in the default font.
void MakeBenchText(char *text, int32_t count);
