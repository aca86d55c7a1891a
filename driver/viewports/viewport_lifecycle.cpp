// Viewports: creation with the operation template, registration in the
// channel's viewport list, the rectangle sent to the rendering context, the
// render-mode decode and destruction.
#include "viewport_lifecycle.h"

#include <string.h>

#include "background.h"
#include "read_frame.h"
#include "hostsvc.h"
#include "core/state_access.h"
#include "polygons/routine_tables.h"

namespace r3ddrv {

// Filled by slot name in slot order; slots 0 and 10 stay empty until
// SetRenderMode chooses their routines, the unnamed slots stay empty.
const ViewportOps kViewportOps = {
    .DrawPoint = nullptr,
    .Clear = Clear,
    .ClearAlt = ClearAlt,
    .slot3 = nullptr,
    .DestroyViewport = DestroyViewport,
    .slot5 = nullptr,
    .SetRenderMode = SetRenderMode,
    .slot7 = nullptr,
    .ReadFrame = ReadFrame,
    .slot9 = nullptr,
    .DrawPolygon = nullptr,
    .slot11 = nullptr,
    .slot12 = nullptr,
    .EnableBackgroundImage = EnableBackgroundImage,
    .SetBackgroundColour = SetBackgroundColour,
    .SetBackgroundImage = SetBackgroundImage,
    .ScrollBackground = ScrollBackground,
    .SetViewportOrigin = SetViewportOrigin,
    .SetViewportSize = SetViewportSize,
};

namespace {

constexpr uint32_t StateOperation(bool enable) { return enable ? R3dEnableBits : R3dDisableBits; }

RenderKind KindOf(int32_t mode) {
    switch (mode & RenderModeKindMask) {
    case RenderModePoints: return KindPoints;
    case RenderModeWireframe: return KindWireframe;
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

// The record is a live viewport of its channel only when the channel's list
// holds it: a destroyed viewport has its state cleared, but a host may hand
// over a record whose state field is left over or never zeroed, and that
// field is never followed unless the list vouches for it.
bool IsRegistered(Viewport *viewport) {
    KeyedList *viewports = &StateOf(viewport->channel)->viewports;
    for (void *item = VGFirstListItem(viewports); item != nullptr;
         item = VGNextListItem(viewports)) {
        if (static_cast<ViewportEntry *>(item)->viewport == viewport) return true;
    }
    return false;
}

} // namespace

// A second CreateViewport on a live viewport replaces it: the host gets what
// it got before, 0 and a fresh viewport, and the first one's state and list
// entry are released instead of lost. The new state and entry are made
// first, so a failure (1) leaves the record and the first viewport as they
// were, as it does for a record that is no viewport yet.
int32_t CreateViewport(Viewport *viewport) {
    ViewportState *previous =
        viewport->state != nullptr && IsRegistered(viewport) ? viewport->state : nullptr;

    ViewportState *state = static_cast<ViewportState *>(MMmalloc(sizeof(ViewportState)));
    if (state == nullptr) return ResultNoMemory;
    memset(state, 0, sizeof *state);

    ViewportEntry *entry = static_cast<ViewportEntry *>(VGCreateListItem(
        &StateOf(viewport->channel)->viewports, sizeof(ViewportEntry), &state->listKey, 0));
    if (entry == nullptr) {
        // Without an entry the viewport could never be found by the channel;
        // the record is left as it was.
        MMfree(state);
        return ResultNoMemory;
    }

    if (previous != nullptr) DestroyViewport(viewport);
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
    bool smooth = (mode & RenderModeShadingMask) == RenderModeSmooth;
    R3dSetState(context, StateOperation(smooth), R3dBitGouraud);

    RenderKind kind = KindOf(mode);
    float solid = kind == KindSolid ? 1.0f : 0.0f;
    viewport->solidWeights[0] = viewport->solidWeights[1] = solid;
    viewport->outlineWeights[0] = viewport->outlineWeights[1] = 1.0f - solid;

    R3dSetState(context, StateOperation((mode & RenderModeDepthFieldMask) == RenderModeDepthTest),
                R3dBitDepth);

    viewport->ops.DrawPolygon = PolygonRoutineTable[kind][smooth ? ShadingSmooth : ShadingFlat];
    viewport->ops.DrawPoint = MarkerRoutineTable[kind];
    viewport->renderMode = mode;
    return mode;
}

} // namespace r3ddrv
