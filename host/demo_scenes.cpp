// The four scenes: "showcase" shows every feature at once; "solid",
// "modes" and "overlay" each show one group of them, for a closer look and
// for the golden tests.
#include "demo_scenes.h"

#include <stdio.h>
#include <string.h>

#include "demo_assets.h"
#include "exact_math.h"
#include "hud.h"
#include "world_pieces.h"

namespace {

const ColourRGB kWhite = {1.0f, 1.0f, 1.0f};
const ColourRGB kInkBox = {0.08f, 0.1f, 0.2f};
const ColourRGB kInsetClear = {0.05f, 0.07f, 0.16f};
const ColourRGB kSkyClear = {0.07f, 0.13f, 0.38f};

// The camera of the main view: it orbits the crate, swinging left and right
// and nodding, so the sky behind scrolls both ways.
struct ViewAngles {
    double yaw, pitch;
};

ViewAngles MainViewAngles(int32_t frame) {
    return ViewAngles{0.35 * ExactSine(FramePhase(frame, 120)),
                      0.16 + 0.05 * ExactSine(FramePhase(frame, 80))};
}

double MainFocal(const DemoStage *stage) { return 0.9 * stage->height; }

Camera CameraFor(ViewRect rect, ViewAngles angles, double distance, double focal) {
    return MakeCamera(angles.yaw, angles.pitch, distance, rect.x + rect.width / 2.0,
                      rect.y + rect.height / 2.0, focal);
}

ViewRect WholeChannel(const DemoStage *stage) {
    return ViewRect{0, 0, stage->width, stage->height};
}

int32_t Margin(const DemoStage *stage) { return stage->width / 64 > 4 ? stage->width / 64 : 4; }

// The main view: sky, floor, grille, crate, satellites and the pane, in the
// order that transparency needs (the pane last, over what lies behind it).
void DrawWorld(DemoStage *stage, ViewRect rect, int32_t frame) {
    Viewport *viewport = &stage->viewports[MainViewport];
    const ViewAngles angles = MainViewAngles(frame);
    const double focal = MainFocal(stage);
    const Camera camera = CameraFor(rect, angles, 5.5, focal);

    UseViewport(viewport, rect, RenderModeFlat | RenderModeSolid | RenderModeDepthTest);
    ScrollSky(viewport, angles.yaw, angles.pitch, focal);
    ClearViewport(viewport, kSkyClear);
    DrawFloor(viewport, camera);
    DrawGrille(viewport, camera);
    DrawSatellites(viewport, camera, frame);
    viewport->ops.SetRenderMode(viewport, RenderModeSmooth | RenderModeSolid | RenderModeDepthTest);
    DrawCrate(viewport, camera, CrateOrientation(frame), true);
    viewport->ops.SetRenderMode(viewport, RenderModeFlat | RenderModeSolid | RenderModeDepthTest);
    DrawPane(viewport, camera);
}

void DrawWireView(DemoStage *stage, ViewRect rect, int32_t frame, double focal) {
    Viewport *viewport = &stage->viewports[WireViewport];
    UseViewport(viewport, rect, RenderModeSmooth | RenderModeWireframe | RenderModeDepthTest);
    ClearViewport(viewport, kInsetClear);
    DrawCrateEdges(viewport, CameraFor(rect, MainViewAngles(frame), 4.5, focal),
                   CrateOrientation(frame));
}

void DrawPointView(DemoStage *stage, ViewRect rect, int32_t frame, double focal) {
    Viewport *viewport = &stage->viewports[PointViewport];
    UseViewport(viewport, rect, RenderModeSmooth | RenderModePoints | RenderModeDepthTest);
    ClearViewport(viewport, kInsetClear);
    DrawPointGlobe(viewport, CameraFor(rect, MainViewAngles(frame), 4.5, focal),
                   CrateOrientation(frame));
}

void DrawLabel(DemoStage *stage, ViewRect rect, const char *text) {
    DrawText(&stage->channel, DefaultFontId, rect.x + 3, rect.y + 3, text, kWhite, &kInkBox);
}

// ------------------------------------------------------------ showcase

bool LoadShowcase(DemoStage *stage) {
    if (!CreateStageViewports(stage, 3)) return false;
    LoadSky(stage, MainFocal(stage));
    LoadTextures(stage);
    LoadLargeFont(stage);
    return true;
}

void DrawShowcase(DemoStage *stage, int32_t frame, int32_t frameCount) {
    Channel *channel = &stage->channel;
    // Halfway through, the channel goes single-buffered. The new rendering
    // context has none of the old one's textures: they are loaded again.
    if (frameCount >= 2 && frame == frameCount / 2 && channel->bufferMode != BufferModeSingle) {
        channel->ops.SetBufferMode(channel, BufferModeSingle);
        ReloadTextures(stage);
    }
    const int32_t w = stage->width, h = stage->height, m = Margin(stage);
    const int32_t insetWidth = w * 3 / 10, insetHeight = h * 3 / 10;
    const ViewRect wire{w - insetWidth - m, m + 16, insetWidth, insetHeight};
    const ViewRect points{wire.x, wire.y + insetHeight + m, insetWidth, insetHeight};

    DrawWorld(stage, WholeChannel(stage), frame);
    DrawWireView(stage, wire, frame, 0.9 * insetHeight);
    DrawPointView(stage, points, frame, 0.9 * insetHeight);

    char title[128];
    snprintf(title, sizeof title, "frame %d/%d  buffer mode %d  %s", frame + 1, frameCount,
             channel->bufferMode, stage->driverName);
    DrawText(channel, DefaultFontId, m, m, title, kWhite, nullptr);
    DrawOutline(channel, wire, Colour(0.6, 0.75, 1.0));
    DrawOutline(channel, points, Colour(0.6, 0.75, 1.0));
    DrawLabel(stage, wire, "wireframe");
    DrawLabel(stage, points, "points");

    const int32_t badgeRadius = h / 14;
    const ViewRect bar{m, h - m - 8, w - 3 * m - 2 * badgeRadius, 8};
    DrawProgressBar(channel, bar, (frame + 1.0) / frameCount, Colour(0.15, 0.18, 0.3),
                    Colour(0.35, 0.9, 0.5));
    DrawBadge(channel, w - m - badgeRadius, h - m - badgeRadius, badgeRadius, FramePhase(frame, 48),
              Colour(1.0, 0.55, 0.15));
    const int32_t textY = bar.y - 6 - 24;
    DrawText(channel, LargeFontId, m, textY, "R3D DEMO", kWhite, &kInkBox);
    DrawText(channel, LargeFontId, m + 9 * 12, textY, "hello, host", Colour(1.0, 0.9, 0.4),
             nullptr);
    PlaceCursor(channel, ViewRect{0, 0, wire.x, bar.y}, frame);
}

// ------------------------------------------------------------ solid

bool LoadSolid(DemoStage *stage) {
    if (!CreateStageViewports(stage, 1)) return false;
    LoadSky(stage, MainFocal(stage));
    LoadTextures(stage);
    return true;
}

void DrawSolid(DemoStage *stage, int32_t frame, int32_t) {
    DrawWorld(stage, WholeChannel(stage), frame);
}

// ------------------------------------------------------------ modes

bool LoadModes(DemoStage *stage) { return CreateStageViewports(stage, 3); }

void DrawModes(DemoStage *stage, int32_t frame, int32_t) {
    const int32_t third = stage->width / 3, h = stage->height;
    const ViewRect solid{0, 0, third, h}, wire{third, 0, third, h},
        points{2 * third, 0, stage->width - 2 * third, h};
    const double focal = 0.9 * h < 1.05 * third ? 0.9 * h : 1.05 * third;
    const ViewAngles angles = MainViewAngles(frame);
    const Orientation turn = CrateOrientation(frame);

    Viewport *viewport = &stage->viewports[MainViewport];
    UseViewport(viewport, solid, RenderModeFlat | RenderModeSolid | RenderModeDepthTest);
    ClearViewport(viewport, Colour(0.12, 0.1, 0.08));
    const Camera camera = CameraFor(solid, angles, 4.5, focal);
    DrawCrate(viewport, camera, turn, false);
    DrawSatellites(viewport, camera, frame);

    DrawWireView(stage, wire, frame, focal);
    DrawPointView(stage, points, frame, focal);

    Channel *channel = &stage->channel;
    const ColourRGB rule = Colour(0.8, 0.8, 0.8);
    channel->ops.SetTextColours(channel, &rule, nullptr);
    const Point2 top1{third, 0}, bottom1{third, h - 1}, top2{2 * third, 0},
        bottom2{2 * third, h - 1};
    channel->ops.DrawLine(channel, &top1, &bottom1);
    channel->ops.DrawLine(channel, &top2, &bottom2);
    DrawLabel(stage, solid, "solid, flat");
    DrawLabel(stage, wire, "wireframe");
    DrawLabel(stage, points, "points");
}

// ------------------------------------------------------------ overlay

bool LoadOverlay(DemoStage *stage) {
    if (!CreateStageViewports(stage, 1)) return false;
    LoadLargeFont(stage);
    // Single-buffered, the frame read back after Present holds the cursor.
    stage->channel.ops.SetBufferMode(&stage->channel, BufferModeSingle);
    return true;
}

void DrawOverlay(DemoStage *stage, int32_t frame, int32_t frameCount) {
    Channel *channel = &stage->channel;
    const int32_t w = stage->width, h = stage->height, m = Margin(stage);
    Viewport *viewport = &stage->viewports[MainViewport];
    UseViewport(viewport, WholeChannel(stage), RenderModeFlat | RenderModeSolid);
    ClearViewport(viewport, Colour(0.14, 0.16, 0.2));

    DrawText(channel, DefaultFontId, m, m, "6x12, no box: the default font", kWhite, nullptr);
    DrawText(channel, DefaultFontId, m, m + 16, "6x12 in a box", Colour(1, 0.9, 0.4), &kInkBox);
    DrawText(channel, LargeFontId, m, m + 36, "12x24 box", kWhite, &kInkBox);
    DrawText(channel, LargeFontId, m, m + 64, "12x24 bare", Colour(0.5, 1, 0.6), nullptr);

    // A fan of lines from the lower left corner.
    const ColourRGB fan = Colour(0.5, 0.75, 1.0);
    channel->ops.SetTextColours(channel, &fan, nullptr);
    const Point2 hub{m, h - m};
    for (int32_t i = 0; i <= 8; ++i) {
        double a = -kPi / 2.0 * i / 8.0;
        const Point2 tip{hub.x + static_cast<int32_t>(h * 0.4 * ExactCosine(a)),
                         hub.y + static_cast<int32_t>(h * 0.4 * ExactSine(a))};
        channel->ops.DrawLine(channel, &hub, &tip);
    }
    // Three rectangles, one given by its corners in the other order.
    const ColourRGB tones[3] = {Colour(0.9, 0.3, 0.3), Colour(0.3, 0.8, 0.4),
                                Colour(0.3, 0.5, 0.95)};
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t left = w / 2 + i * (w / 10), top = h / 2 + i * (h / 20);
        Point2 a{left, top}, b{left + w / 8, top + h / 6};
        if (i == 1) {
            Point2 swapped = a;
            a = b;
            b = swapped;
        }
        channel->ops.SetTextColours(channel, &tones[i], nullptr);
        channel->ops.DrawRectangle(channel, &a, &b);
    }
    DrawBadge(channel, w - m - h / 8, m + h / 8, h / 8, FramePhase(frame, 48),
              Colour(1, 0.55, 0.15));
    DrawProgressBar(channel, ViewRect{w / 2, h - m - 8, w / 2 - m, 8}, (frame + 1.0) / frameCount,
                    Colour(0.25, 0.25, 0.3), Colour(0.95, 0.95, 0.95));
    PlaceCursor(channel, WholeChannel(stage), frame);
}

} // namespace

const DemoScene kDemoScenes[] = {
    {"showcase",
     "every feature at once: the turning crate over the sky, wireframe and point "
     "views, text, shapes, cursor, a buffer-mode change halfway",
     LoadShowcase, DrawShowcase},
    {"solid",
     "the main view alone: sky, textured floor, crate, keyed grille, transparent pane, "
     "solid markers",
     LoadSolid, DrawSolid},
    {"modes",
     "three viewports side by side: solid flat, wireframe with hidden edges, points; "
     "markers in each kind",
     LoadModes, DrawModes},
    {"overlay",
     "text in both fonts with and without a box, lines, rectangles, a polygon, the "
     "cursor",
     LoadOverlay, DrawOverlay},
};
const int32_t kDemoSceneCount = sizeof kDemoScenes / sizeof kDemoScenes[0];

const DemoScene *FindDemoScene(const char *name) {
    for (int32_t i = 0; i < kDemoSceneCount; ++i)
        if (strcmp(kDemoScenes[i].name, name) == 0) return &kDemoScenes[i];
    return nullptr;
}
