/* winsys.h: the window system, for callers written in C99 or C++: the
 * Win32 calls the driver and the renderer make, and the window library's own
 * calls that create and read window surfaces.
 *
 * On Windows this is the real USER and GDI (windows.h). Elsewhere the window
 * library (winsys) supplies the same names with the Win32 widths and
 * meanings: a window is an in-memory surface of 32-bit 0x00RRGGBB pixels,
 * top row first, that a host creates, reads and destroys, and GetDC of it
 * gives the device context the driver and the renderer draw through. Window
 * and device-context handles are checked in every call: once the window is
 * destroyed, both fail as an unknown handle does (0, FALSE or null;
 * GDI_ERROR from RealizePalette). */
#ifndef WINSYS_H
#define WINSYS_H

#include <stdint.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else

#ifdef __cplusplus
extern "C" {
#endif

#if defined(WINSYS_BUILD)
#define WINSYS_API __attribute__((visibility("default")))
#else
#define WINSYS_API
#endif

typedef struct HWND__ *HWND;
typedef struct HDC__ *HDC;
typedef struct HPALETTE__ *HPALETTE;
typedef void *HGDIOBJ;
typedef uint32_t UINT;
typedef uint32_t DWORD;
typedef int32_t BOOL;
typedef int32_t LONG;
typedef uint16_t WORD;
typedef uint8_t BYTE;

typedef struct tagRECT {
    LONG left, top, right, bottom;
} RECT;

typedef struct tagPALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
} PALETTEENTRY;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; /* negative: top-down rows */
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

#define RASTERCAPS 38
#define RC_PALETTE 0x0100
#define OBJ_PAL 5
#define DIB_RGB_COLORS 0
#define BI_RGB 0

/* ------------------------------------------- the window library's own */

/* The largest side of a surface and the most surfaces alive at once. */
enum WsLimits { WsMaxWindowSide = 16384, WsMaxWindows = 256 };

/* A new surface of width x height pixels, all black, until WsDestroyWindow;
 * null when the size is not positive, above WsMaxWindowSide on a side,
 * WsMaxWindows windows are alive already, or memory runs out. */
WINSYS_API HWND WsCreateWindow(int32_t width, int32_t height);
/* Frees the surface; a handle that names no live window is ignored. */
WINSYS_API void WsDestroyWindow(HWND window);
/* The surface's pixels (width x height words, row after row), the window's
 * until it is destroyed; null for a handle that names no live window. */
WINSYS_API const uint32_t *WsWindowPixels(HWND window, int32_t *width, int32_t *height);
/* How many frames SetDIBitsToDevice has delivered to the surface. */
WINSYS_API uint32_t WsPresentCount(HWND window);

/* ------------------------------------------------- the Win32 subset */

/* The window's device context (one per window), until ReleaseDC; null for
 * an unknown window. */
WINSYS_API HDC GetDC(HWND window);
/* 1 when deviceContext is the window's, else 0. */
WINSYS_API int32_t ReleaseDC(HWND window, HDC deviceContext);
/* 0 for every index: a surface is never a palette device. */
WINSYS_API int32_t GetDeviceCaps(HDC deviceContext, int32_t index);
/* The selected object of type; null: a surface has no palette selected. */
WINSYS_API HGDIOBJ GetCurrentObject(HDC deviceContext, UINT type);
/* Null: there was no palette selected before (null is also the failure). */
WINSYS_API HPALETTE SelectPalette(HDC deviceContext, HPALETTE palette, BOOL forceBackground);
/* 0 entries mapped; 0xFFFFFFFF (GDI_ERROR) for an unknown context. */
WINSYS_API UINT RealizePalette(HDC deviceContext);
/* Copies up to count of the 256 system palette entries from start into
 * entries; the number copied, 0 for an unknown context or null entries. */
WINSYS_API UINT GetSystemPaletteEntries(HDC deviceContext, UINT start, UINT count,
                                        PALETTEENTRY *entries);
/* The window of a device context; null for an unknown one. */
WINSYS_API HWND WindowFromDC(HDC deviceContext);
/* The window's client rectangle (0, 0, width, height); FALSE for an unknown
 * window or a null rect. */
WINSYS_API BOOL GetClientRect(HWND window, RECT *rect);
/* Copies a 32-bit DIB (top-down when biHeight is negative, from scan line
 * 0) into the surface at (x, y), clipped to it; the bits stay the caller's.
 * The scan lines taken, 0 when it takes none. */
WINSYS_API int32_t SetDIBitsToDevice(HDC deviceContext, int32_t x, int32_t y, DWORD width,
                                     DWORD height, int32_t sourceX, int32_t sourceY, UINT startScan,
                                     UINT scanLines, const void *bits, const BITMAPINFO *info,
                                     UINT colourUse);

#ifdef __cplusplus
}
#endif

#endif /* _WIN32 */

#endif /* WINSYS_H */
