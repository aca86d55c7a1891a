// In-memory windows and the Win32-named calls over them: device contexts,
// the client rectangle, DIB transfer into the surface, and a fixed system
// palette for palette queries.
#define WINSYS_BUILD 1
#include "window_surface.h"

#include <stdlib.h>
#include <string.h>

struct HDC__ {
    HWND window;
};

struct HWND__ {
    uint32_t magic;
    int32_t width;
    int32_t height;
    uint32_t presents;
    uint32_t *pixels;
    HDC__ deviceContext;
};

namespace {

constexpr uint32_t kWindowMagic = 0x57494E44u;
constexpr int32_t kMaxSide = 16384;

bool IsWindow(HWND window) { return window != nullptr && window->magic == kWindowMagic; }

HWND WindowOf(HDC deviceContext) {
    if (deviceContext == nullptr) return nullptr;
    HWND window = deviceContext->window;
    return IsWindow(window) ? window : nullptr;
}

// The 256 system colours: the 20 fixed entries of a palette device around a
// 6 x 6 x 6 colour cube and a grey ramp.
PALETTEENTRY SystemColour(uint32_t index) {
    static const uint8_t kStatic[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    PALETTEENTRY entry{0, 0, 0, 0};
    if (index < 10 || index >= 246) {
        const uint8_t *rgb = kStatic[index < 10 ? index : index - 236];
        entry.peRed = rgb[0];
        entry.peGreen = rgb[1];
        entry.peBlue = rgb[2];
    } else if (index < 226) {
        uint32_t cube = index - 10;
        entry.peRed = static_cast<BYTE>((cube / 36) * 51);
        entry.peGreen = static_cast<BYTE>((cube / 6 % 6) * 51);
        entry.peBlue = static_cast<BYTE>((cube % 6) * 51);
    } else {
        BYTE grey = static_cast<BYTE>((index - 226) * 12 + 8);
        entry.peRed = entry.peGreen = entry.peBlue = grey;
    }
    return entry;
}

} // namespace

extern "C" {

WINSYS_API HWND WsCreateWindow(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    HWND window = static_cast<HWND>(calloc(1, sizeof(HWND__)));
    if (window == nullptr) return nullptr;
    window->pixels = static_cast<uint32_t *>(
        calloc(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(uint32_t)));
    if (window->pixels == nullptr) {
        free(window);
        return nullptr;
    }
    window->magic = kWindowMagic;
    window->width = width;
    window->height = height;
    window->deviceContext.window = window;
    return window;
}

WINSYS_API void WsDestroyWindow(HWND window) {
    if (!IsWindow(window)) return;
    window->magic = 0;
    free(window->pixels);
    free(window);
}

WINSYS_API const uint32_t *WsWindowPixels(HWND window, int32_t *width, int32_t *height) {
    if (!IsWindow(window)) return nullptr;
    if (width != nullptr) *width = window->width;
    if (height != nullptr) *height = window->height;
    return window->pixels;
}

WINSYS_API uint32_t WsPresentCount(HWND window) { return IsWindow(window) ? window->presents : 0; }

WINSYS_API HDC GetDC(HWND window) { return IsWindow(window) ? &window->deviceContext : nullptr; }

WINSYS_API int32_t ReleaseDC(HWND window, HDC deviceContext) {
    return IsWindow(window) && deviceContext == &window->deviceContext ? 1 : 0;
}

WINSYS_API int32_t GetDeviceCaps(HDC, int32_t) {
    return 0; // true-colour surfaces: no palette, no raster extras
}

WINSYS_API HGDIOBJ GetCurrentObject(HDC, UINT) { return nullptr; }

WINSYS_API HPALETTE SelectPalette(HDC, HPALETTE, BOOL) { return nullptr; }

WINSYS_API UINT RealizePalette(HDC) { return 0; }

WINSYS_API UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY *entries) {
    if (entries == nullptr || start >= 256) return 0;
    if (count > 256 - start) count = 256 - start;
    for (UINT i = 0; i < count; ++i) entries[i] = SystemColour(start + i);
    return count;
}

WINSYS_API HWND WindowFromDC(HDC deviceContext) { return WindowOf(deviceContext); }

WINSYS_API BOOL GetClientRect(HWND window, RECT *rect) {
    if (!IsWindow(window) || rect == nullptr) return 0;
    rect->left = 0;
    rect->top = 0;
    rect->right = window->width;
    rect->bottom = window->height;
    return 1;
}

// Copies a 32-bit DIB (top-down when biHeight is negative) into the surface,
// clipped to it. Only full-image transfers from scan line 0 are taken apart;
// that is all a frame presentation sends.
WINSYS_API int32_t SetDIBitsToDevice(HDC deviceContext, int32_t x, int32_t y, DWORD width,
                                     DWORD height, int32_t sourceX, int32_t sourceY,
                                     UINT startScan, UINT scanLines, const void *bits,
                                     const BITMAPINFO *info, UINT colourUse) {
    HWND window = WindowOf(deviceContext);
    if (window == nullptr || bits == nullptr || info == nullptr || colourUse != DIB_RGB_COLORS)
        return 0;
    const BITMAPINFOHEADER &header = info->bmiHeader;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biHeight == 0 || startScan != 0)
        return 0;
    int64_t dibWidth = header.biWidth;
    int64_t dibHeight = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    bool topDown = header.biHeight < 0;
    if (scanLines > dibHeight) scanLines = static_cast<UINT>(dibHeight);
    const uint32_t *source = static_cast<const uint32_t *>(bits);
    for (int64_t row = 0; row < static_cast<int64_t>(height); ++row) {
        int64_t destinationY = y + row;
        int64_t sourceRow = sourceY + row;
        if (destinationY < 0 || destinationY >= window->height) continue;
        if (sourceRow < 0 || sourceRow >= static_cast<int64_t>(scanLines)) continue;
        int64_t memoryRow = topDown ? sourceRow : dibHeight - 1 - sourceRow;
        for (int64_t column = 0; column < static_cast<int64_t>(width); ++column) {
            int64_t destinationX = x + column;
            int64_t sourceColumn = sourceX + column;
            if (destinationX < 0 || destinationX >= window->width) continue;
            if (sourceColumn < 0 || sourceColumn >= dibWidth) continue;
            window->pixels[destinationY * window->width + destinationX] =
                source[memoryRow * dibWidth + sourceColumn] & 0x00FFFFFFu;
        }
    }
    window->presents += 1;
    return static_cast<int32_t>(scanLines);
}

} // extern "C"
