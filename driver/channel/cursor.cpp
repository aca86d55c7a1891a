// The channel's cursor: its fields in the host's Channel record, kept inside
// the channel, and drawn by Present on top of the finished frame.
#include "cursor.h"

#include "channel_operations.h"
#include "core/colour.h"
#include "core/state_access.h"
#include "overlay/overlay_bracket.h"
#include "overlay/overlay_vertex.h"

namespace r3ddrv {

namespace {

enum CursorShape : int32_t { CursorCross = 0, CursorBars = 1 };

// Signed, the sum in 32-bit wrap-around: past the far edge to width - 1,
// below 0 to 0, the far edge tested first.
int32_t MovedWithin(int32_t position, int32_t delta, int32_t extent) {
    int32_t moved =
        static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(delta));
    int32_t last = static_cast<int32_t>(static_cast<uint32_t>(extent) - 1u);
    if (last < moved) return last;
    if (moved < 0) return 0;
    return moved;
}

} // namespace

int32_t SetCursorVisible(Channel *channel, int32_t flag) {
    channel->cursorVisible = flag;
    return 0;
}

int32_t SetCursorStyle(Channel *channel, int32_t shape, int32_t size, const ColourRGB *colour) {
    channel->cursorShape = shape;
    channel->cursorSize = size;
    if (colour != nullptr) channel->cursorColour = PackOpaque(ClampColour(*colour));
    return 0;
}

int32_t SetCursorPosition(Channel *channel, const Point2 *position) {
    // Compared unsigned: a negative coordinate lands on the far edge, and on
    // a channel of width 0 nothing is greater than width - 1.
    uint32_t x = static_cast<uint32_t>(position->x);
    uint32_t y = static_cast<uint32_t>(position->y);
    uint32_t lastX = static_cast<uint32_t>(channel->width) - 1u;
    uint32_t lastY = static_cast<uint32_t>(channel->height) - 1u;
    if (x > lastX) x = lastX;
    if (y > lastY) y = lastY;
    channel->cursorX = static_cast<int32_t>(x);
    channel->cursorY = static_cast<int32_t>(y);
    return 0;
}

int32_t MoveCursor(Channel *channel, int32_t dx, int32_t dy) {
    channel->cursorX = MovedWithin(channel->cursorX, dx, channel->width);
    channel->cursorY = MovedWithin(channel->cursorY, dy, channel->height);
    return 0;
}

void DrawCursor(Channel *channel) {
    if (channel->cursorVisible == 0) return;
    R3dContext context = ContextOf(channel);
    BeginOverlayDraw(context);
    R3dSetState(context, R3dDrawColour, channel->cursorColour);

    uint32_t x = static_cast<uint32_t>(channel->cursorX);
    uint32_t y = static_cast<uint32_t>(channel->cursorY);
    uint32_t s = static_cast<uint32_t>(channel->cursorSize);
    if (channel->cursorShape == CursorCross) {
        const OverlayVertex cross[4] = {OverlayVertexAt(x - s, y), OverlayVertexAt(x + s, y),
                                        OverlayVertexAt(x, y - s), OverlayVertexAt(x, y + s)};
        R3dPrimitive(context, R3dLineList, OverlayFormat, 4, OverlayStride, cross);
    } else if (channel->cursorShape == CursorBars) {
        const OverlayVertex bars[4] = {OverlayVertexAt(x - s, y - s), OverlayVertexAt(x + s, y - s),
                                       OverlayVertexAt(x + s, y + s),
                                       OverlayVertexAt(x - s, y + s)};
        R3dPrimitive(context, R3dLineList, OverlayFormat, 4, OverlayStride, bars);
    }
    EndOverlayDraw(context);
}

} // namespace r3ddrv
