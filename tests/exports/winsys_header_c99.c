/* winsys.h as a C99 caller compiles it with nothing before it (or, on
 * Windows, after windows.h, which it then is): the window library's calls
 * and the Win32 subset with its records at their Win32 widths, under
 * -std=c99 -pedantic -Wall -Werror on each target. The include path holds
 * winsys.h's folder alone. */
#if defined(_WIN32) && !defined(HEADER_CHECK_ALONE)
#include <windows.h>
#endif
#include "winsys.h"

#include <string.h>

#define CHECK_NAME(line) winsysHeaderCheck##line
#define CHECK_LINE(line) CHECK_NAME(line)
#define CHECK(condition) typedef char CHECK_LINE(__LINE__)[(condition) ? 1 : -1]

/* The records have the widths Win32 gives them on every target. */
CHECK(sizeof(RECT) == 16);
CHECK(sizeof(PALETTEENTRY) == 4);
CHECK(sizeof(BITMAPINFOHEADER) == 40);
CHECK(sizeof(RGBQUAD) == 4);
CHECK(sizeof(BITMAPINFO) == 44);

/* Presents one 32-bit top-down pixel through the calls the driver and the
 * renderer make. */
static int32_t PresentOnePixel(HWND window) {
    static const uint32_t pixel = 0x00FF00FFu;
    BITMAPINFO info;
    PALETTEENTRY entries[4];
    RECT client;
    int32_t taken;
    HDC deviceContext = GetDC(window);
    if (deviceContext == 0 || WindowFromDC(deviceContext) != window) return 0;
    if ((GetDeviceCaps(deviceContext, RASTERCAPS) & RC_PALETTE) != 0) {
        HPALETTE palette = (HPALETTE)GetCurrentObject(deviceContext, OBJ_PAL);
        SelectPalette(deviceContext, palette, 0);
        RealizePalette(deviceContext);
    }
    GetSystemPaletteEntries(deviceContext, 0, 4, entries);
    if (!GetClientRect(window, &client)) return 0;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    taken = SetDIBitsToDevice(deviceContext, 0, 0, 1, 1, 0, 0, 0, 1, &pixel, &info, DIB_RGB_COLORS);
    ReleaseDC(window, deviceContext);
    return taken;
}

#ifndef _WIN32
/* The window library's own calls: a surface made, presented to, read and
 * destroyed. */
static int32_t SurfaceRoundTrip(void) {
    int32_t width = 0, height = 0, taken;
    const uint32_t *pixels;
    HWND window = WsCreateWindow(4, 4);
    if (window == 0) return 0;
    taken = PresentOnePixel(window);
    pixels = WsWindowPixels(window, &width, &height);
    if (pixels == 0 || WsPresentCount(window) != 1) taken = 0;
    WsDestroyWindow(window);
    return taken;
}

/* Referenced so that the functions above are compiled and checked. */
int32_t (*const winsysHeaderCheck)(void) = SurfaceRoundTrip;
#else
int32_t (*const winsysHeaderCheck)(HWND) = PresentOnePixel;
#endif
