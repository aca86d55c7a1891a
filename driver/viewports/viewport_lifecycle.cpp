// Viewports: creation with the operation template, registration in the
// channel's viewport list, the rectangle sent to the rendering context, the
// render-mode decode and destruction.
#include "viewport_lifecycle.h"

#include <string.h>

#include "background.h"
#include "read_frame.h"
#include "driver/bindings/host_services.h"
#include "driver/core/channel.h"
#include "driver/polygons/routine_tables.h"

const ViewportOps kViewportOps = {
    nullptr,               // 0 DrawPoint: chosen by SetRenderMode
    Clear,                 // 1
    ClearAlt,              // 2
    nullptr,               // 3
    DestroyViewport,       // 4
    nullptr,               // 5
    SetRenderMode,         // 6
    nullptr,               // 7
    ReadFrame,             // 8
    nullptr,               // 9
    nullptr,               // 10 DrawPolygon: chosen by SetRenderMode
    nullptr,               // 11
    nullptr,               // 12
    EnableBackgroundImage, // 13
    SetBackgroundColour,   // 14
    SetBackgroundImage,    // 15
    ScrollBackground,      // 16
    SetViewportOrigin,     // 17
    SetViewportSize,       // 18
};

namespace {

constexpr int32_t kShadingMask = 0x7;
constexpr int32_t kShadingSmooth = 0x4;
constexpr int32_t kKindMask = 0x38;
constexpr int32_t kKindPoints = 0x08;
constexpr int32_t kKindWireframe = 0x10;
constexpr int32_t kDepthFieldMask = 0xE00;
constexpr int32_t kDepthFieldOn = 0x400;

constexpr uint32_t StateOperation(bool enable) { return enable ? R3dEnableBits : R3dDisableBits; }

RenderKind KindOf(int32_t mode) {
    switch (mode & kKindMask) {
    case kKindPoints: return KindPoints;
    case kKindWireframe: return KindWireframe;
    default: return KindSolid;
    }
}

void SendRectangle(Viewport *viewport) {
    R3dContext context = ContextOf(viewport);
    // 32-bit wrap-around sums, as the host's fields give them.
    uint32_t left = static_cast<uint32_t>(viewport->originX);
    uint32_t top = static_cast<uint32_t>(viewport->originY);
    R3dSetState(context, R3dViewportTop, top);
    R3dSetState(context, R3dViewportLeft, left);
    R3dSetState(context, R3dViewportRight, left + static_cast<uint32_t>(viewport->width));
    R3dSetState(context, R3dViewportBottom, top + static_cast<uint32_t>(viewport->height));
}

} // namespace

int32_t CreateViewport(Viewport *viewport) {
    ViewportState *state = static_cast<ViewportState *>(MMmalloc(sizeof(ViewportState)));
    if (state == nullptr) return ResultNoMemory;
    memset(state, 0, sizeof *state);

    ViewportEntry *entry = static_cast<ViewportEntry *>(
        VGCreateListItem(&StateOf(viewport->channel)->viewports, sizeof(ViewportEntry),
                         &state->listKey, 0));
    if (entry == nullptr) {
        // Without an entry the viewport could never be found by the channel;
        // the record is left as it was.
        MMfree(state);
        return ResultNoMemory;
    }

    viewport->state = state;
    viewport->ops = kViewportOps;
    entry->viewport = viewport;
    viewport->viewportFlags &= ~(ViewportSizeSet | ViewportOriginSet);
    return ResultOk;
}

int32_t DestroyViewport(Viewport *viewport) {
    ViewportState *state = viewport->state;
    if (state == nullptr) return ResultOk;
    void *entry = VGDeleteListItem(&StateOf(viewport->channel)->viewports, state->listKey);
    if (entry != nullptr) MMfree(entry);
    MMfree(state);
    viewport->state = nullptr;
    return ResultOk;
}

int32_t SetViewportSize(Viewport *viewport, int32_t width, int32_t height) {
    viewport->width = width;
    viewport->height = height;
    viewport->viewportFlags |= ViewportSizeSet;
    SendRectangle(viewport);
    EnableBackgroundImage(viewport, viewport->state->backgroundEnabled);
    return ResultOk;
}

int32_t SetViewportOrigin(Viewport *viewport, int32_t x, int32_t y) {
    viewport->originX = x;
    viewport->originY = y;
    viewport->viewportFlags |= ViewportOriginSet;
    SendRectangle(viewport);
    return ResultOk;
}

int32_t SetRenderMode(Viewport *viewport, int32_t mode) {
    R3dContext context = ContextOf(viewport);
    bool smooth = (mode & kShadingMask) == kShadingSmooth;
    R3dSetState(context, StateOperation(smooth), R3dBitGouraud);

    RenderKind kind = KindOf(mode);
    float solid = kind == KindSolid ? 1.0f : 0.0f;
    viewport->solidWeights[0] = viewport->solidWeights[1] = solid;
    viewport->outlineWeights[0] = viewport->outlineWeights[1] = 1.0f - solid;

    R3dSetState(context, StateOperation((mode & kDepthFieldMask) == kDepthFieldOn), R3dBitDepth);

    viewport->ops.DrawPolygon = PolygonRoutineTable[kind][smooth ? ShadingSmooth : ShadingFlat];
    viewport->ops.DrawPoint = MarkerRoutineTable[kind];
    viewport->renderMode = mode;
    return mode;
}
