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

// Yaw stays within -0.35 to 0.35 and pitch within 0.11 to 0.21. Both come from the frame index
// alone, so views drawn for the same frame share one direction.
ViewAngles MainViewAngles(int32_t frame) {
    return ViewAngles{0.35 * ExactSine(FramePhase(frame, 120)),
                      0.16 + 0.05 * ExactSine(FramePhase(frame, 80))};
}

// Used both when the sky is loaded and when the world is drawn; the two must agree. A height of
// 480 gives 432.
double MainFocal(const DemoStage *stage) { return 0.9 * stage->height; }

// Puts the middle of the picture at the middle of rect, in channel pixels. Dividing by 2.0 keeps
// the half pixel of an odd side: a width of 213 has its centre at 106.5.
Camera CameraFor(ViewRect rect, ViewAngles angles, double distance, double focal) {
    return MakeCamera(angles.yaw, angles.pitch, distance, rect.x + rect.width / 2.0,
                      rect.y + rect.height / 2.0, focal);
}

ViewRect WholeChannel(const DemoStage *stage) {
    return ViewRect{0, 0, stage->width, stage->height};
}

// A 64th of the width, but at least 4: 640 gives 10, and a width below 320 gives 4.
int32_t Margin(const DemoStage *stage) { return stage->width / 64 > 4 ? stage->width / 64 : 4; }

// The overlay's lengths are given for text scale 1 (up to 959 x 719) and
// grow with it, as the fonts do.
int32_t Scaled(const DemoStage *stage, int32_t length) { return length * stage->textScale; }

// Cell sizes of the two fonts at the stage's scale.
int32_t SmallWidth(const DemoStage *stage) { return SmallTextFont(stage->textScale).cellWidth; }
int32_t SmallHeight(const DemoStage *stage) { return SmallTextFont(stage->textScale).cellHeight; }
int32_t LargeWidth(const DemoStage *stage) { return LargeTextFont(stage->textScale).cellWidth; }
int32_t LargeHeight(const DemoStage *stage) { return LargeTextFont(stage->textScale).cellHeight; }

// The top of the line of text below the title: the title's cell and a third.
int32_t BelowTitle(const DemoStage *stage) { return SmallHeight(stage) + SmallHeight(stage) / 3; }

// Counts one cell for each byte, which holds for plain ASCII text in a font of fixed width.
int32_t TextWidth(const char *text, int32_t cellWidth) {
    return static_cast<int32_t>(strlen(text)) * cellWidth;
}

// Text is drawn only where it fits whole: a small frame shows less of it
// rather than text over everything.
bool Fits(const char *text, int32_t cellWidth, int32_t x, int32_t right) {
    // The right edge is exclusive, so text that ends exactly there still fits.
    return x + TextWidth(text, cellWidth) <= right;
}

// The main view: sky, floor, grille, crate, satellites and the pane, in the
// order that transparency needs (the pane last, over what lies behind it).
void DrawWorld(DemoStage *stage, ViewRect rect, int32_t frame) {
    Viewport *viewport = &stage->viewports[MainViewport];
    const ViewAngles angles = MainViewAngles(frame);
    const double focal = MainFocal(stage);
    const Camera camera = CameraFor(rect, angles, 5.5, focal);

    UseViewport(viewport, rect, RenderModeFlat | RenderModeSolid | RenderModeDepthTest);
    // The sky gets the same yaw, pitch and focal length as the camera, so it moves in step with
    // the objects before it.
    ScrollSky(viewport, angles.yaw, angles.pitch, focal);
    ClearViewport(viewport, kSkyClear);
    DrawFloor(viewport, camera);
    DrawGrille(viewport, camera);
    DrawSatellites(viewport, camera, frame);
    // Only the crate is drawn smooth; the mode goes back to flat before the pane.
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

// Works as DrawWireView does, with the globe turned by the crate's orientation.
void DrawPointView(DemoStage *stage, ViewRect rect, int32_t frame, double focal) {
    Viewport *viewport = &stage->viewports[PointViewport];
    UseViewport(viewport, rect, RenderModeSmooth | RenderModePoints | RenderModeDepthTest);
    ClearViewport(viewport, kInsetClear);
    DrawPointGlobe(viewport, CameraFor(rect, MainViewAngles(frame), 4.5, focal),
                   CrateOrientation(frame));
}

// Leaves the label out when it would pass the right or lower edge of rect. At scale 1 "wireframe"
// needs 3 + 9 * 6 = 57 pixels of width.
void DrawLabel(DemoStage *stage, ViewRect rect, const char *text) {
    const int32_t inset = Scaled(stage, 3);
    if (!Fits(text, SmallWidth(stage), rect.x + inset, rect.x + rect.width) ||
        inset + SmallHeight(stage) > rect.height)
        return;
    DrawText(&stage->channel, stage->smallFont, rect.x + inset, rect.y + inset, text, kWhite,
             &kInkBox);
}

// ------------------------------------------------------------ showcase

bool LoadShowcase(DemoStage *stage) {
    // Creating the viewports is the one step here that can make the load fail; the results of the
    // later loads are not looked at.
    if (!CreateStageViewports(stage, 3)) return false;
    LoadSky(stage, MainFocal(stage));
    LoadTextures(stage);
    LoadLargeFont(stage);
    return true;
}

// Draws from back to front: the world over the whole channel, the two inset views over it, then
// text and shapes on the channel itself.
void DrawShowcase(DemoStage *stage, int32_t frame, int32_t frameCount) {
    Channel *channel = &stage->channel;
    // Halfway through, the channel goes single-buffered. The new rendering
    // context has none of the old one's textures: they are loaded again.
    if (frameCount >= 2 && frame == frameCount / 2 && channel->bufferMode != BufferModeSingle) {
        // Of 48 frames this happens in frame 24, before anything of it is drawn. The frame loop
        // looks at bufferMode after DrawFrame, so this very frame is already read back after
        // Present. A run of one frame never switches.
        channel->ops.SetBufferMode(channel, BufferModeSingle);
        ReloadTextures(stage);
    }
    const int32_t w = stage->width, h = stage->height, m = Margin(stage);
    const int32_t insetWidth = w * 3 / 10, insetHeight = h * 3 / 10;
    // At 640x480 the margin is 10 and each inset 192x144: wire starts at 438, 26 (margin 10 plus
    // 16 for the title line), and points at 438, 180.
    const ViewRect wire{w - insetWidth - m, m + BelowTitle(stage), insetWidth, insetHeight};
    const ViewRect points{wire.x, wire.y + insetHeight + m, insetWidth, insetHeight};

    DrawWorld(stage, WholeChannel(stage), frame);
    DrawWireView(stage, wire, frame, 0.9 * insetHeight);
    DrawPointView(stage, points, frame, 0.9 * insetHeight);

    // The whole title where it fits, else its start, else nothing.
    char title[128], shortTitle[32];
    // snprintf cuts a long driver name to the buffer and still ends the text. The buffer mode is
    // read after the switch above, so the halfway frame shows the new one.
    snprintf(title, sizeof title, "frame %d/%d  buffer mode %d  %s", frame + 1, frameCount,
             channel->bufferMode, stage->driverName);
    snprintf(shortTitle, sizeof shortTitle, "frame %d/%d", frame + 1, frameCount);
    const char *shown = Fits(title, SmallWidth(stage), m, w - m)        ? title
                        : Fits(shortTitle, SmallWidth(stage), m, w - m) ? shortTitle
                                                                        : nullptr;
    if (shown != nullptr) DrawText(channel, stage->smallFont, m, m, shown, kWhite, nullptr);
    // Outlines and labels follow the 3D views because those clear and fill the same pixels.
    DrawOutline(channel, wire, Colour(0.6, 0.75, 1.0));
    DrawOutline(channel, points, Colour(0.6, 0.75, 1.0));
    DrawLabel(stage, wire, "wireframe");
    DrawLabel(stage, points, "points");

    const int32_t badgeRadius = h / 14;
    const int32_t barHeight = Scaled(stage, 8);
    // The width leaves room for the badge and three margins. At 640x480 the radius is 34, so the
    // bar runs from 10 to 552 and the badge begins at 562, one margin further.
    const ViewRect bar{m, h - m - barHeight, w - 3 * m - 2 * badgeRadius, barHeight};
    // Adding 1.0 makes the division a floating one and fills the bar on the last frame: 48 / 48.
    // The first of 48 shows 1 / 48.
    DrawProgressBar(channel, bar, (frame + 1.0) / frameCount, Colour(0.15, 0.18, 0.3),
                    Colour(0.35, 0.9, 0.5));
    DrawBadge(channel, w - m - badgeRadius, h - m - badgeRadius, badgeRadius, FramePhase(frame, 48),
              Colour(1.0, 0.55, 0.15));
    const int32_t textY = bar.y - Scaled(stage, 6) - LargeHeight(stage);
    // Eight letters of "R3D DEMO" and one blank cell: at scale 1 and margin 10 the greeting starts
    // at 10 + 9 * 12 = 118.
    const int32_t greetingX = m + 9 * LargeWidth(stage);
    // In a low frame the large line would climb into the title, so it is dropped. The greeting is
    // tested inside because its place depends on the first text.
    if (textY >= m + SmallHeight(stage) && Fits("R3D DEMO", LargeWidth(stage), m, w - m)) {
        DrawText(channel, LargeFontId, m, textY, "R3D DEMO", kWhite, &kInkBox);
        if (Fits("hello, host", LargeWidth(stage), greetingX, w - m))
            DrawText(channel, LargeFontId, greetingX, textY, "hello, host", Colour(1.0, 0.9, 0.4),
                     nullptr);
    }
    // The cursor is given the area left of the insets and above the bar, 438x462 at 640x480.
    PlaceCursor(channel, ViewRect{0, 0, wire.x, bar.y}, frame, stage->textScale);
}

// ------------------------------------------------------------ solid

bool LoadSolid(DemoStage *stage) {
    // One viewport is enough, as DrawWorld uses only the main one. It needs the sky and textures;
    // no large font is loaded because this scene draws no text.
    if (!CreateStageViewports(stage, 1)) return false;
    LoadSky(stage, MainFocal(stage));
    LoadTextures(stage);
    return true;
}

// The frame count is unnamed because it is not used; the parameter stays so that the function fits
// DemoScene's DrawFrame.
void DrawSolid(DemoStage *stage, int32_t frame, int32_t) {
    DrawWorld(stage, WholeChannel(stage), frame);
}

// ------------------------------------------------------------ modes

bool LoadModes(DemoStage *stage) { return CreateStageViewports(stage, 3); }

void DrawModes(DemoStage *stage, int32_t frame, int32_t) {
    // Whole division loses up to two columns, and the last view takes them: 640 gives widths of
    // 213, 213 and 214.
    const int32_t third = stage->width / 3, h = stage->height;
    const ViewRect solid{0, 0, third, h}, wire{third, 0, third, h},
        points{2 * third, 0, stage->width - 2 * third, h};
    // The smaller value wins, so the crate fits a narrow column as well as a low one. At 640x480
    // that is 1.05 * 213 = 223.65 instead of 432.
    const double focal = 0.9 * h < 1.05 * third ? 0.9 * h : 1.05 * third;
    const ViewAngles angles = MainViewAngles(frame);
    const Orientation turn = CrateOrientation(frame);

    Viewport *viewport = &stage->viewports[MainViewport];
    UseViewport(viewport, solid, RenderModeFlat | RenderModeSolid | RenderModeDepthTest);
    ClearViewport(viewport, Colour(0.12, 0.1, 0.08));
    const Camera camera = CameraFor(solid, angles, 4.5, focal);
    // This scene's loader loads no textures, so the last argument is false here, where DrawWorld
    // passes true.
    DrawCrate(viewport, camera, turn, false);
    DrawSatellites(viewport, camera, frame);

    DrawWireView(stage, wire, frame, focal);
    DrawPointView(stage, points, frame, focal);

    Channel *channel = &stage->channel;
    const ColourRGB rule = Colour(0.8, 0.8, 0.8);
    // DrawLine takes no colour of its own; the ink is set beforehand through the text colours. The
    // overlay's fan and rectangles do the same.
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
    // No textures are loaded, so the change of buffer mode below needs no ReloadTextures, unlike
    // the one in the showcase.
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
    // No depth test: the viewport only supplies the cleared background, and the rest is drawn on
    // the channel.
    UseViewport(viewport, WholeChannel(stage), RenderModeFlat | RenderModeSolid);
    ClearViewport(viewport, Colour(0.14, 0.16, 0.2));

    // Four lines of text down the left, each where it fits whole.
    // Spaced by the cells: at scale 1 the tops are 0, 16, 36 and 64.
    struct Line {
        const char *text;
        bool large;
        int32_t top;
        ColourRGB ink;
        const ColourRGB *box;
    };
    const int32_t small = SmallHeight(stage), large = LargeHeight(stage);
    // The multiplication in 2 * small / 3 comes first: 24 / 3 = 8, so third is 16 + 12 + 8 = 36.
    // Written as 2 / 3 * small it would be 0.
    const int32_t second = BelowTitle(stage), third = second + small + 2 * small / 3;
    const Line lines[] = {
        {"6x12, no box: the default font", false, 0, kWhite, nullptr},
        {"6x12 in a box", false, second, Colour(1, 0.9, 0.4), &kInkBox},
        {"12x24 box", true, third, kWhite, &kInkBox},
        {"12x24 bare", true, third + large + large / 6, Colour(0.5, 1, 0.6), nullptr},
    };
    for (const Line &line : lines) {
        const int32_t cell = line.large ? LargeWidth(stage) : SmallWidth(stage);
        const int32_t height = line.large ? large : small;
        const int32_t top = m + line.top;
        // Skips one line and goes on, since a later, shorter one may fit. In a 160x120 frame the
        // first line needs 180 pixels and is left out, while the other three are drawn.
        if (!Fits(line.text, cell, m, w - m) || top + height > h - m) continue;
        DrawText(channel, line.large ? LargeFontId : stage->smallFont, m, top, line.text, line.ink,
                 line.box);
    }

    // A fan of lines from the lower left corner.
    const ColourRGB fan = Colour(0.5, 0.75, 1.0);
    channel->ops.SetTextColours(channel, &fan, nullptr);
    const Point2 hub{m, h - m};
    for (int32_t i = 0; i <= 8; ++i) {
        // Nine angles from 0 to minus a quarter turn. Rows count downwards, so a negative sine
        // points up: i = 0 runs right, i = 8 straight up. At 640x480 the hub is 10, 470 and i = 4
        // ends at 145, 335.
        double a = -kPi / 2.0 * i / 8.0;
        const Point2 tip{hub.x + static_cast<int32_t>(h * 0.4 * ExactCosine(a)),
                         hub.y + static_cast<int32_t>(h * 0.4 * ExactSine(a))};
        channel->ops.DrawLine(channel, &hub, &tip);
    }
    // Three rectangles, one given by its corners in the other order.
    const ColourRGB tones[3] = {Colour(0.9, 0.3, 0.3), Colour(0.3, 0.8, 0.4),
                                Colour(0.3, 0.5, 0.95)};
    for (int32_t i = 0; i < 3; ++i) {
        // At 640x480 the rectangles measure 80x80 and start at 320, 240, then 384, 264, then 448,
        // 288, so neighbours overlap.
        const int32_t left = w / 2 + i * (w / 10), top = h / 2 + i * (h / 20);
        Point2 a{left, top}, b{left + w / 8, top + h / 6};
        // The middle one passes its lower right corner first: 464, 344 and then 384, 264.
        if (i == 1) {
            Point2 swapped = a;
            a = b;
            b = swapped;
        }
        channel->ops.SetTextColours(channel, &tones[i], nullptr);
        channel->ops.DrawRectangle(channel, &a, &b);
    }
    // The centre lies one radius inside the margins, so the badge touches them: at 640x480 it is
    // 570, 70 with radius 60.
    DrawBadge(channel, w - m - h / 8, m + h / 8, h / 8, FramePhase(frame, 48),
              Colour(1, 0.55, 0.15));
    const int32_t barHeight = Scaled(stage, 8);
    DrawProgressBar(channel, ViewRect{w / 2, h - m - barHeight, w / 2 - m, barHeight},
                    (frame + 1.0) / frameCount, Colour(0.25, 0.25, 0.3), Colour(0.95, 0.95, 0.95));
    PlaceCursor(channel, WholeChannel(stage), frame, stage->textScale);
}

} // namespace

// The entries are filled by position: name, summary, Load, DrawFrame. The header's extern
// declarations make the table and its count visible to other sources; a const at this level would
// otherwise be local.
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
// Taken from the table's size, so a new entry is counted without a change here.
const int32_t kDemoSceneCount = sizeof kDemoScenes / sizeof kDemoScenes[0];

// The match is exact, including case. The result points into the static table, so it stays valid
// for the whole run and must not be freed.
const DemoScene *FindDemoScene(const char *name) {
    for (int32_t i = 0; i < kDemoSceneCount; ++i)
        if (strcmp(kDemoScenes[i].name, name) == 0) return &kDemoScenes[i];
    return nullptr;
}
