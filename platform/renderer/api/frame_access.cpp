// Frame read-back: the drawing buffer (the back buffer when double-buffered)
// described in a FrameBufferInfo. Its pitch is a signed 16-bit byte count,
// so frames wider than 8191 pixels cannot be described and are refused.
#include "frame_access.h"

#include "context.h"
#include "r3d.h"

namespace r3d {

int32_t GetBuffers(const Context &context, FrameBufferInfo *info, int32_t what, int32_t flags) {
    if (info == nullptr || what != R3dDrawingColourBuffer || flags != 0) return 0;
    int32_t pitch = context.width * 4;
    if (pitch > 32767 || context.height > 65535) return 0;
    info->pixels = context.drawBuffer;
    info->width = static_cast<uint16_t>(context.width);
    info->height = static_cast<uint16_t>(context.height);
    info->bitsPerPixel = R3dColourBitsPerPixel;
    info->pitch = static_cast<int16_t>(pitch);
    return 1;
}

} // namespace r3d
