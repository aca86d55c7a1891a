/* The frame: everything in whole pixels and exact fractions, so that each
 * frame is the same bits on every target. */
#include "frame_scene.h"

#include <stdio.h>
#include <string.h>

#include "result_check.h"

static const int32_t kSolidSmoothDepth = RenderModeSolid | RenderModeSmooth | RenderModeDepthTest;

static void SetVertex(Vertex *vertex, float x, float y, float z, ColourRGB colour, float u,
                      float v) {
    vertex->x = x;
    vertex->y = y;
    vertex->z = z;
    /* w matters only to perspective texturing; 1 keeps the texture affine. */
    vertex->w = 1.0f;
    vertex->colour = colour;
    vertex->u = u;
    vertex->v = v;
}

int LoadSceneFiles(Channel *channel) {
    ImageAttributes attributes;
    const char *textureName = SCENE_TEXTURE_FILE;
    memset(&attributes, 0, sizeof attributes);
    attributes.flags = ImageFlagBilinear;
    /* LoadImage takes the name by reference. */
    if (!CheckResult("LoadImage(" SCENE_TEXTURE_FILE ")",
                     channel->ops.LoadImage(channel, CheckerTextureId, &textureName, &attributes,
                                            ImageKindTexture)))
        return 0;
    return CheckResult("LoadFont(" SCENE_TITLE_FONT_FILE ")",
                       channel->ops.LoadFont(channel, TitleFontId, SCENE_TITLE_FONT_FILE));
}

/* A quadrilateral in the plane z = 0.5, its corners listed clockwise on the
 * screen (front-facing), the texture repeated twice across it and modulated
 * by four corner colours. */
static int DrawTexturedQuad(Viewport *viewport) {
    static struct Polygon quad; /* 988 bytes: kept off the stack */
    const ColourRGB white = {1.0f, 1.0f, 1.0f}, gold = {1.0f, 0.85f, 0.4f},
                    cyan = {0.5f, 1.0f, 1.0f}, rose = {1.0f, 0.6f, 0.8f};
    memset(&quad, 0, sizeof quad);
    quad.vertexCount = 4;
    quad.textureId = CheckerTextureId;
    SetVertex(&quad.vertices[0], 60.0f, 48.0f, 0.5f, white, 0.0f, 0.0f);
    SetVertex(&quad.vertices[1], 236.0f, 36.0f, 0.5f, gold, 2.0f, 0.0f);
    SetVertex(&quad.vertices[2], 252.0f, 196.0f, 0.5f, cyan, 2.0f, 2.0f);
    SetVertex(&quad.vertices[3], 44.0f, 204.0f, 0.5f, rose, 0.0f, 2.0f);
    return CheckResult("DrawPolygon (textured)", viewport->ops.DrawPolygon(viewport, &quad));
}

/* An untextured triangle whose depth runs from behind the quadrilateral to
 * in front of it, so the depth test cuts it along a line. */
static int DrawCrossingTriangle(Viewport *viewport) {
    static struct Polygon triangle;
    const ColourRGB red = {1.0f, 0.2f, 0.2f}, green = {0.2f, 1.0f, 0.3f}, blue = {0.3f, 0.4f, 1.0f};
    memset(&triangle, 0, sizeof triangle);
    triangle.vertexCount = 3;
    SetVertex(&triangle.vertices[0], 16.0f, 120.0f, 0.75f, red, 0.0f, 0.0f);
    SetVertex(&triangle.vertices[1], 304.0f, 96.0f, 0.25f, green, 0.0f, 0.0f);
    SetVertex(&triangle.vertices[2], 168.0f, 232.0f, 0.5f, blue, 0.0f, 0.0f);
    return CheckResult("DrawPolygon (untextured)", viewport->ops.DrawPolygon(viewport, &triangle));
}

/* One row of markers per render kind, in front of everything; DrawPoint
 * draws a marker in the kind of the render mode in force. They move along
 * with the frame number. */
/* SetRenderMode answers the mode word it was given. */
static int UseRenderMode(Viewport *viewport, int32_t mode) {
    int32_t answer = viewport->ops.SetRenderMode(viewport, mode);
    if (answer == mode) return 1;
    ReportFailure("SetRenderMode(0x%x) answered 0x%x", (unsigned)mode, (unsigned)answer);
    return 0;
}

static int DrawMarkers(Viewport *viewport, int32_t frame) {
    static const int32_t kKinds[3] = {RenderModeSolid, RenderModeWireframe, RenderModePoints};
    static const char *const kCalls[3] = {"DrawPoint (solid)", "DrawPoint (wireframe)",
                                          "DrawPoint (points)"};
    const ColourRGB colours[3] = {{1.0f, 1.0f, 0.3f}, {0.3f, 1.0f, 1.0f}, {1.0f, 0.5f, 1.0f}};
    int32_t kind, i;
    for (kind = 0; kind < 3; ++kind) {
        if (!UseRenderMode(viewport, kKinds[kind] | RenderModeFlat | RenderModeDepthTest)) return 0;
        for (i = 0; i < 3; ++i) {
            MarkerPoint marker;
            memset(&marker, 0, sizeof marker);
            marker.x = (float)(232 + 24 * i + (frame % 8) * 2);
            marker.y = (float)(160 + 24 * kind);
            marker.z = 0.0f;
            marker.colour = colours[kind];
            marker.halfSize = 8.0f;
            if (!CheckResult(kCalls[kind], viewport->ops.DrawPoint(viewport, &marker))) return 0;
        }
    }
    return 1;
}

static int DrawText(Channel *channel, int32_t frame) {
    const ColourRGB white = {1.0f, 1.0f, 1.0f}, black = {0.0f, 0.0f, 0.0f};
    const Point2 title = {8, 6}, counter = {8, 224};
    char text[32];
    if (!CheckResult("SetTextTransparent", channel->ops.SetTextTransparent(channel, 1)) ||
        !CheckResult("SetTextColours", channel->ops.SetTextColours(channel, &white, &black)))
        return 0;
    /* SelectFont answers nonzero once a font is selected. */
    if (channel->ops.SelectFont(channel, TitleFontId) == 0) {
        ReportFailure("SelectFont(%d) selected no font", TitleFontId);
        return 0;
    }
    if (!CheckResult("DrawString", channel->ops.DrawString(channel, &title, "minimal host")))
        return 0;
    if (channel->ops.SelectFont(channel, DefaultFontId) == 0) {
        ReportFailure("SelectFont(%d) selected no font: the default font 6x12.bdf was not found",
                      DefaultFontId);
        return 0;
    }
    snprintf(text, sizeof text, "frame %d", (int)frame);
    return CheckResult("DrawString", channel->ops.DrawString(channel, &counter, text));
}

int DrawSceneFrame(Viewport *viewport, int32_t frame) {
    const ColourRGB background = {0.08f, 0.10f, 0.20f};
    /* The rendering context is the channel's: the viewport's rectangle and
     * mode are sent again every frame, as a host with several viewports
     * must. */
    if (!CheckResult("SetViewportOrigin", viewport->ops.SetViewportOrigin(viewport, 0, 0)) ||
        !CheckResult("SetViewportSize",
                     viewport->ops.SetViewportSize(viewport, SceneWidth, SceneHeight)) ||
        !UseRenderMode(viewport, kSolidSmoothDepth) ||
        !CheckResult("SetBackgroundColour",
                     viewport->ops.SetBackgroundColour(viewport, &background)) ||
        !CheckResult("Clear", viewport->ops.Clear(viewport, 1, 1)))
        return 0;
    return DrawTexturedQuad(viewport) && DrawCrossingTriangle(viewport) &&
           DrawMarkers(viewport, frame) && DrawText(viewport->channel, frame);
}
