// The window system of the driver benchmarks on Linux: one window that is
// never shown, a device context for it, no palette. Only what the driver
// calls at channel open and close, and for palettes, answers anything.
#include "winsys.h"

namespace {

alignas(16) unsigned char gDeviceContext[16];
alignas(16) unsigned char gPalette[16];

} // namespace

extern "C" {

WINSYS_API HDC GetDC(HWND window) {
    return window != nullptr ? reinterpret_cast<HDC>(gDeviceContext) : nullptr;
}
WINSYS_API int32_t ReleaseDC(HWND, HDC) { return 1; }
WINSYS_API int32_t GetDeviceCaps(HDC, int32_t) { return 0; } // no palette device
WINSYS_API HGDIOBJ GetCurrentObject(HDC, UINT) { return gPalette; }
WINSYS_API HPALETTE SelectPalette(HDC, HPALETTE palette, BOOL) { return palette; }
WINSYS_API UINT RealizePalette(HDC) { return 0; }
WINSYS_API UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY *) { return 0; }

} // extern "C"
