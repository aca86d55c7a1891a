// The window-system calls of the driver and the renderer. On Windows these are
// the real USER and GDI functions; elsewhere the project's window library
// supplies the same names with the Win32 widths and meanings.
#pragma once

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

WINSYS_API HDC GetDC(HWND window);
WINSYS_API int32_t ReleaseDC(HWND window, HDC deviceContext);
WINSYS_API int32_t GetDeviceCaps(HDC deviceContext, int32_t index);
WINSYS_API HGDIOBJ GetCurrentObject(HDC deviceContext, UINT type);
WINSYS_API HPALETTE SelectPalette(HDC deviceContext, HPALETTE palette, BOOL forceBackground);
WINSYS_API UINT RealizePalette(HDC deviceContext);
WINSYS_API UINT GetSystemPaletteEntries(HDC deviceContext, UINT start, UINT count,
                                        PALETTEENTRY *entries);
WINSYS_API HWND WindowFromDC(HDC deviceContext);
WINSYS_API BOOL GetClientRect(HWND window, RECT *rect);
WINSYS_API int32_t SetDIBitsToDevice(HDC deviceContext, int32_t x, int32_t y, DWORD width,
                                     DWORD height, int32_t sourceX, int32_t sourceY,
                                     UINT startScan, UINT scanLines, const void *bits,
                                     const BITMAPINFO *info, UINT colourUse);

#ifdef __cplusplus
}
#endif

#endif
