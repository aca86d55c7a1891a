// The host of the driver benchmarks: one channel opened through the export on
// the null platform, one viewport per render mode, a texture, a background
// image, and the host records (polygons, markers, points, text) the drawing
// slots are called with.
#pragma once

#include <stdint.h>

#include "driver/core/host_records.h"

enum BenchMode : int32_t {
    ModeSolidFlat = 0x400,   // solid, flat, depth on
    ModeSolidSmooth = 0x404, // solid, smooth, depth on
    ModePointsFlat = 0x408,
    ModePointsSmooth = 0x40C,
    ModeWireFlat = 0x410,
    ModeWireSmooth = 0x414,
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
