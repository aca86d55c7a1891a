// In-memory windows and the Win32-named calls over them: device contexts,
// the client rectangle, DIB transfer into the surface, and a fixed system
// palette for palette queries.
//
// A window and its device context are named by checked handles, never by
// pointers into the window: a handle carries the slot of its window in a
// fixed table, the generation of that slot and whether it names the window
// or its device context. Destroying a window moves its slot to the next
// generation, so every handle of it, the device context included, fails in
// every call from then on, as do null and made-up handles, instead of
// reaching freed memory. One lock covers the table and each call's use of a
// window, so a window destroyed on another thread is never used half-way.
#define WINSYS_BUILD 1
#include "winsys.h"

#include <stdint.h>
#include <stdlib.h>

#include <mutex>

namespace {

constexpr UINT kGdiError = 0xFFFFFFFFu; // RealizePalette's failure result

struct Window {
    int32_t width;
    int32_t height;
    uint32_t presents;
    uint32_t *pixels;
};

// A handle's value: (generation x kSlots + slot) << 2 | kind. Neither kind
// is 0, so null and any aligned pointer name nothing.
enum class HandleKind : uintptr_t { Window = 1, DeviceContext = 2 };
constexpr uint32_t kSlots = WsMaxWindows;
constexpr uintptr_t kKindMask = 3;
constexpr uint32_t kGenerations = (1u << 30) / kSlots;

struct Slot {
    Window *window;
    uint32_t generation;
};

std::mutex gLock;
Slot gSlots[kSlots];

uintptr_t HandleValue(uint32_t slot, HandleKind kind) {
    uintptr_t serial = static_cast<uintptr_t>(gSlots[slot].generation) * kSlots + slot;
    return serial << 2 | static_cast<uintptr_t>(kind);
}

HWND WindowHandle(uint32_t slot) {
    return reinterpret_cast<HWND>(HandleValue(slot, HandleKind::Window));
}

HDC DeviceContextHandle(uint32_t slot) {
    return reinterpret_cast<HDC>(HandleValue(slot, HandleKind::DeviceContext));
}

// The slot a live handle of this kind names, or kSlots. Call with gLock held.
uint32_t SlotOf(uintptr_t value, HandleKind kind) {
    if ((value & kKindMask) != static_cast<uintptr_t>(kind)) return kSlots;
    uintptr_t serial = value >> 2;
    uint32_t slot = static_cast<uint32_t>(serial % kSlots);
    uintptr_t generation = serial / kSlots;
    if (gSlots[slot].window == nullptr || gSlots[slot].generation != generation) return kSlots;
    return slot;
}

// The live window a handle names, or null. Call with gLock held.
Window *Find(HWND window) {
    uint32_t slot = SlotOf(reinterpret_cast<uintptr_t>(window), HandleKind::Window);
    return slot < kSlots ? gSlots[slot].window : nullptr;
}

Window *FindByDeviceContext(HDC deviceContext) {
    uint32_t slot = SlotOf(reinterpret_cast<uintptr_t>(deviceContext), HandleKind::DeviceContext);
    return slot < kSlots ? gSlots[slot].window : nullptr;
}

bool IsDeviceContext(HDC deviceContext) {
    std::lock_guard<std::mutex> hold(gLock);
    return FindByDeviceContext(deviceContext) != nullptr;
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
    if (width <= 0 || height <= 0 || width > WsMaxWindowSide || height > WsMaxWindowSide)
        return nullptr;
    Window *window = static_cast<Window *>(calloc(1, sizeof(Window)));
    if (window == nullptr) return nullptr;
    window->pixels = static_cast<uint32_t *>(
        calloc(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(uint32_t)));
    if (window->pixels == nullptr) {
        free(window);
        return nullptr;
    }
    window->width = width;
    window->height = height;
    {
        std::lock_guard<std::mutex> hold(gLock);
        for (uint32_t slot = 0; slot < kSlots; ++slot) {
            if (gSlots[slot].window != nullptr) continue;
            gSlots[slot].window = window;
            return WindowHandle(slot);
        }
    }
    free(window->pixels);
    free(window);
    return nullptr;
}

WINSYS_API void WsDestroyWindow(HWND handle) {
    Window *window = nullptr;
    {
        std::lock_guard<std::mutex> hold(gLock);
        uint32_t slot = SlotOf(reinterpret_cast<uintptr_t>(handle), HandleKind::Window);
        if (slot == kSlots) return;
        window = gSlots[slot].window;
        gSlots[slot].window = nullptr;
        gSlots[slot].generation = (gSlots[slot].generation + 1) % kGenerations;
    }
    free(window->pixels);
    free(window);
}

WINSYS_API const uint32_t *WsWindowPixels(HWND handle, int32_t *width, int32_t *height) {
    std::lock_guard<std::mutex> hold(gLock);
    Window *window = Find(handle);
    if (window == nullptr) return nullptr;
    if (width != nullptr) *width = window->width;
    if (height != nullptr) *height = window->height;
    return window->pixels;
}

WINSYS_API uint32_t WsPresentCount(HWND handle) {
    std::lock_guard<std::mutex> hold(gLock);
    Window *window = Find(handle);
    return window != nullptr ? window->presents : 0;
}

// Each window has one device context for its whole life, as a window of its
// own DC has on Windows: GetDC gives it every time and ReleaseDC leaves it
// valid.
WINSYS_API HDC GetDC(HWND window) {
    std::lock_guard<std::mutex> hold(gLock);
    uint32_t slot = SlotOf(reinterpret_cast<uintptr_t>(window), HandleKind::Window);
    return slot < kSlots ? DeviceContextHandle(slot) : nullptr;
}

WINSYS_API int32_t ReleaseDC(HWND window, HDC deviceContext) {
    std::lock_guard<std::mutex> hold(gLock);
    uint32_t slot = SlotOf(reinterpret_cast<uintptr_t>(window), HandleKind::Window);
    if (slot == kSlots) return 0;
    return SlotOf(reinterpret_cast<uintptr_t>(deviceContext), HandleKind::DeviceContext) == slot
               ? 1
               : 0;
}

WINSYS_API int32_t GetDeviceCaps(HDC, int32_t) {
    return 0; // true-colour surfaces: no palette, no raster extras; 0 is also the failure
}

WINSYS_API HGDIOBJ GetCurrentObject(HDC, UINT) {
    return nullptr; // no palette is ever selected; null is also the failure
}

WINSYS_API HPALETTE SelectPalette(HDC, HPALETTE, BOOL) {
    return nullptr; // there was no previous palette; null is also the failure
}

WINSYS_API UINT RealizePalette(HDC deviceContext) {
    return IsDeviceContext(deviceContext) ? 0 : kGdiError;
}

WINSYS_API UINT GetSystemPaletteEntries(HDC deviceContext, UINT start, UINT count,
                                        PALETTEENTRY *entries) {
    if (entries == nullptr || start >= 256 || !IsDeviceContext(deviceContext)) return 0;
    if (count > 256 - start) count = 256 - start;
    for (UINT i = 0; i < count; ++i)
        entries[i] = SystemColour(start + i);
    return count;
}

WINSYS_API HWND WindowFromDC(HDC deviceContext) {
    std::lock_guard<std::mutex> hold(gLock);
    uint32_t slot = SlotOf(reinterpret_cast<uintptr_t>(deviceContext), HandleKind::DeviceContext);
    return slot < kSlots ? WindowHandle(slot) : nullptr;
}

WINSYS_API BOOL GetClientRect(HWND handle, RECT *rect) {
    if (rect == nullptr) return 0;
    std::lock_guard<std::mutex> hold(gLock);
    Window *window = Find(handle);
    if (window == nullptr) return 0;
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
                                     DWORD height, int32_t sourceX, int32_t sourceY, UINT startScan,
                                     UINT scanLines, const void *bits, const BITMAPINFO *info,
                                     UINT colourUse) {
    if (bits == nullptr || info == nullptr || colourUse != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER &header = info->bmiHeader;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biHeight == 0 || startScan != 0)
        return 0;
    int64_t dibWidth = header.biWidth;
    int64_t dibHeight =
        header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    bool topDown = header.biHeight < 0;
    if (scanLines > dibHeight) scanLines = static_cast<UINT>(dibHeight);
    const uint32_t *source = static_cast<const uint32_t *>(bits);
    std::lock_guard<std::mutex> hold(gLock);
    Window *window = FindByDeviceContext(deviceContext);
    if (window == nullptr) return 0;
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
