// What every scene needs besides its geometry: placing a viewport and its
// mode, clearing it, loading the demo's images and fonts through the channel
// operations, and filling polygons and markers.
#pragma once

#include "demo_stage.h"
#include "scene_math.h"

struct ViewRect {
    int32_t x, y, width, height;
};

// Sends the viewport's rectangle and mode again before it draws: the
// rendering context and its rectangle, shading and depth bits are shared by
// every viewport of the channel.
void UseViewport(Viewport *viewport, ViewRect rect, int32_t mode);
void ClearViewport(Viewport *viewport, ColourRGB colour);

// Creates the stage's viewports (their channel set first). False when one
// cannot be created.
bool CreateStageViewports(DemoStage *stage, int32_t count);

// The sky as viewport 0's background, in the size that suits the channel,
// its angular width matched to focal so that it scrolls like scenery at
// infinity.
void LoadSky(DemoStage *stage, double focal);
// The three textures; after a buffer-mode change they are loaded anew, since
// the new rendering context does not know the old one's textures.
void LoadTextures(DemoStage *stage);
void ReloadTextures(DemoStage *stage);
// The large font, enlarged for the stage's text scale.
void LoadLargeFont(DemoStage *stage);
// Sets stage->smallFont: the default font, or its enlargement for the
// stage's text scale; a default font that does not load is reported.
void LoadSmallFont(DemoStage *stage);

// The view angles that place the sky for a camera's yaw and pitch.
void ScrollSky(Viewport *viewport, double yaw, double pitch, double focal);

inline ColourRGB Colour(double red, double green, double blue) {
    return ColourRGB{static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue)};
}

// A zeroed polygon of count vertices (at most 16).
void StartPolygon(Polygon *polygon, int32_t count, ColourRGB colour);
void SetVertexColour(Vertex *vertex, ColourRGB colour);
void SetVertexTexel(Vertex *vertex, double u, double v);

void DrawMarker(Viewport *viewport, const Camera &camera, Vec3 eye, double halfSizeUnits,
                ColourRGB colour);
