/* The four public headers in one C99 caller, in the order a host that uses
 * them all might write (and, on Windows, after windows.h): no name is taken
 * twice, and the types they share agree (the device context of r3d.h is
 * winsys.h's HDC, the records of hostsvc.h are r3ddrv.h's). */
#if defined(_WIN32) && !defined(HEADER_CHECK_ALONE)
#include <windows.h>
#endif
#include "winsys.h"
#include "r3d.h"
#include "hostsvc.h"
#include "r3ddrv.h"

static int32_t ReadWindowFrame(HWND window, ImageDesc *image) {
    FrameBufferInfo info;
    HDC deviceContext = GetDC(window);
    R3dContext context = R3dCreateRC(deviceContext, R3dSingleBuffered);
    int32_t result = ResultNoFrameBuffer;
    if (context != 0 && R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0) == 1) {
        image->width = info.width;
        image->height = info.height;
        image->pitch = info.pitch;
        image->pixels = (uint8_t *)MMmalloc((uint32_t)info.pitch * info.height);
        result = image->pixels != 0 ? ResultOk : ResultNoMemory;
    }
    R3dDeleteRC(context);
    ReleaseDC(window, deviceContext);
    return result;
}

/* Referenced so that the function above is compiled and checked. */
int32_t (*const publicHeadersCheck)(HWND, ImageDesc *) = ReadWindowFrame;
