// Buffer clears by mask, within the drawing rectangle: the colour buffer to
// the clear colour, the depth buffer to the farthest depth.
#include <stddef.h>

#include "context_operations.h"
#include "frame_colour.h"
#include "r3d_result.h"

namespace r3d {

int32_t ClearBuffers(Context &context, int32_t mask) {
    if (mask == 0 || (mask & ~(kClearColour | kClearDepth)) != 0) return R3dErrorArgument;
    ClipRect rect = DrawingRect(context, true);
    if (rect.Empty()) return R3dOk;
    uint32_t colour = FrameWordFromPacked(context.state.clearColour);
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(context.width);
        if ((mask & kClearColour) != 0) {
            uint32_t *row = context.drawBuffer + rowStart;
            for (int32_t x = rect.left; x < rect.right; ++x)
                row[x] = colour;
        }
        if ((mask & kClearDepth) != 0) {
            float *row = context.depthBuffer + rowStart;
            for (int32_t x = rect.left; x < rect.right; ++x)
                row[x] = 1.0f;
        }
    }
    return R3dOk;
}

} // namespace r3d
