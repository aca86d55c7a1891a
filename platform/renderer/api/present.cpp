// Presentation: the finished frame goes to the context's device context as
// a 32-bit top-down DIB through SetDIBitsToDevice, the real GDI call on
// Windows and the window library's elsewhere. Double-buffered, the buffers
// then change places, so drawing goes on in the other one; single-buffered,
// the one buffer is shown and drawn on again.
#include "present.h"

#include <string.h>

#include "context.h"
#include "frame_pacing.h"
#include "r3d.h"
#include "winsys.h"

namespace r3d {
namespace {

bool Present(const Context &context, const uint32_t *pixels) {
    if (context.deviceContext == nullptr) return true;
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = context.width;
    info.bmiHeader.biHeight = -context.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    int lines = SetDIBitsToDevice(context.deviceContext, 0, 0, static_cast<DWORD>(context.width),
                                  static_cast<DWORD>(context.height), 0, 0, 0,
                                  static_cast<UINT>(context.height), pixels, &info, DIB_RGB_COLORS);
    return lines > 0;
}

} // namespace

// The buffers change places even when the window system refuses the frame,
// so that drawing goes on as the host expects.
int32_t SwapBuffers(Context &context) {
    PaceSwap(context);
    bool shown = Present(context, context.drawBuffer);
    context.presentCount += 1;
    if (context.shownBuffer != nullptr) {
        uint32_t *previous = context.drawBuffer;
        context.drawBuffer = context.shownBuffer;
        context.shownBuffer = previous;
    }
    return shown ? R3dOk : R3dErrorPresent;
}

} // namespace r3d
