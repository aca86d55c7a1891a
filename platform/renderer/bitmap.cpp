// Bitmaps: 1 bit per pixel (the leftmost pixel in the high bit, set bits in
// the drawing colour, clear bits leave the frame alone), clipped to the
// frame; 32 bits per pixel (PackedColour) copied, clipped to the frame and,
// with bit 0x400000, to the viewport rectangle. Depth is not touched.
#include <string.h>

#include "context_operations.h"
#include "frame_colour.h"
#include "r3d_result.h"

namespace r3d {
namespace {

struct Window {
    int64_t column0, column1, row0, row1; // source columns and rows that land inside
};

Window VisiblePart(const ClipRect &clip, int64_t x, int64_t y, int64_t width, int64_t height) {
    Window window;
    window.column0 = clip.left > x ? clip.left - x : 0;
    window.row0 = clip.top > y ? clip.top - y : 0;
    window.column1 = clip.right - x < width ? clip.right - x : width;
    window.row1 = clip.bottom - y < height ? clip.bottom - y : height;
    return window;
}

} // namespace

int32_t DrawBitmap(Context &context, int32_t bitsPerPixel, uint32_t width, uint32_t height,
                   int32_t rowBytes, int32_t x, int32_t y, const void *bits) {
    if (bitsPerPixel != 1 && bitsPerPixel != 32) return R3dErrorArgument;
    if (width == 0 || height == 0) return R3dOk;
    int64_t leastRow = bitsPerPixel == 1 ? (width + 7) / 8 : int64_t{width} * 4;
    if (rowBytes < leastRow) return R3dErrorSize;
    if (bits == nullptr) return R3dErrorArgument;

    ClipRect clip = DrawingRect(context, bitsPerPixel == 32);
    Window visible = VisiblePart(clip, x, y, width, height);
    if (visible.column0 >= visible.column1 || visible.row0 >= visible.row1) return R3dOk;

    const uint8_t *source = static_cast<const uint8_t *>(bits);
    uint32_t colour = FrameWordFromPacked(context.state.drawColour);
    for (int64_t row = visible.row0; row < visible.row1; ++row) {
        const uint8_t *sourceRow =
            source + static_cast<size_t>(row) * static_cast<size_t>(rowBytes);
        uint32_t *target = context.drawBuffer +
                           static_cast<size_t>(y + row) * static_cast<size_t>(context.width) +
                           static_cast<size_t>(x + visible.column0);
        for (int64_t column = visible.column0; column < visible.column1; ++column, ++target) {
            if (bitsPerPixel == 1) {
                if ((sourceRow[column >> 3] & (0x80u >> (column & 7))) != 0) *target = colour;
            } else {
                uint32_t packed;
                memcpy(&packed, sourceRow + column * 4, sizeof packed);
                *target = FrameWordFromPacked(packed);
            }
        }
    }
    return R3dOk;
}

} // namespace r3d
