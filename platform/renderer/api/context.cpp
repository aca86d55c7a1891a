// The context table, and the rectangles a context's drawing is cut to.
#include "context.h"

#include "base/handle_table.h"

namespace r3d {
namespace {

// Turns handles into live contexts through one process-wide table of 64 slots, and works out the
// rectangle that drawing may touch.
HandleTable<Context, 64> gContexts;

} // namespace

ClipRect FrameRect(const Context &context) { return {0, 0, context.width, context.height}; }

ClipRect DrawingRect(const Context &context, bool honoursViewport) {
    ClipRect rect = FrameRect(context);
    if (!honoursViewport || (context.state.bits & R3dBitViewportClip) == 0) return rect;
    const RenderState &state = context.state;
    // Each edge can only move inwards, so the result stays within the frame: at width 640, a
    // viewport from 600 to 700 gives 600 to 640. One wholly outside, 700 to 800, gives left 700
    // and right 640, an empty span.
    if (state.viewportLeft > rect.left) rect.left = state.viewportLeft;
    if (state.viewportTop > rect.top) rect.top = state.viewportTop;
    if (state.viewportRight < rect.right) rect.right = state.viewportRight;
    if (state.viewportBottom < rect.bottom) rect.bottom = state.viewportBottom;
    return rect;
}

Context *FindContext(R3dContext handle) { return gContexts.Find(handle); }

Context *ContextInSlot(uint32_t slot) { return gContexts.InSlot(slot); }

R3dContext InsertContext(Context *context) { return gContexts.Insert(context); }

void RemoveContext(R3dContext handle) { gContexts.Remove(handle); }

} // namespace r3d
