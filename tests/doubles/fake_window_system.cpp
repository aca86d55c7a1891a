// The window system as a recorder: device contexts for the test's window,
// a scriptable palette capability, and a system palette whose entry i is
// (i, 255 - i, i / 2) with flags 7. On Windows the driver reaches USER and
// GDI through their import slots, so the double fills those slots.
#include "platform_log.h"

#include "winsys.h"

#ifndef WINAPI
#define WINAPI
#endif

namespace {

FakeWindowSystem gWindow;
// The addresses of these three blocks serve as the handles. Nothing here reads their contents;
// they only need to differ, so that Is can tell one handle from another.
alignas(16) unsigned char gWindowStorage[16];
alignas(16) unsigned char gDeviceContextStorage[16];
alignas(16) unsigned char gPaletteStorage[16];

// Window calls go into the same list as the rendering calls, so a test can check the order between
// the two.
void Log(std::string name, std::vector<int64_t> args) {
    Recorder().calls.push_back(PlatformCall{std::move(name), std::move(args), {}});
}

// Reduces a handle to 1 or 0, which keeps run-dependent addresses out of the expectations.
// ReleaseDC logged with {1, 1} got both the test's window and its device context.
int64_t Is(const void *pointer, const void *expected) { return pointer == expected ? 1 : 0; }

HDC WINAPI FakeGetDC(HWND window) {
    // A wrong window still receives the device context; only the 0 in the log shows the mistake.
    Log("GetDC", {Is(window, gWindowStorage)});
    return reinterpret_cast<HDC>(gDeviceContextStorage);
}

int WINAPI FakeReleaseDC(HWND window, HDC deviceContext) {
    Log("ReleaseDC", {Is(window, gWindowStorage), Is(deviceContext, gDeviceContextStorage)});
    return 1;
}

int WINAPI FakeGetDeviceCaps(HDC deviceContext, int index) {
    Log("GetDeviceCaps", {Is(deviceContext, gDeviceContextStorage), index});
    // The same value answers whichever index is asked for, so a test that cares about the index
    // checks the log.
    return gWindow.rasterCaps;
}

HGDIOBJ WINAPI FakeGetCurrentObject(HDC deviceContext, UINT type) {
    Log("GetCurrentObject", {Is(deviceContext, gDeviceContextStorage), type});
    return reinterpret_cast<HGDIOBJ>(gPaletteStorage);
}

HPALETTE WINAPI FakeSelectPalette(HDC deviceContext, HPALETTE palette, BOOL background) {
    Log("SelectPalette", {Is(deviceContext, gDeviceContextStorage), Is(palette, gPaletteStorage),
                          background});
    // No selection is remembered: the caller gets back the palette it passed in, where GDI would
    // return the one selected before.
    return palette;
}

UINT WINAPI FakeRealizePalette(HDC deviceContext) {
    Log("RealizePalette", {Is(deviceContext, gDeviceContextStorage)});
    return 0;
}

// Fills entries by system index, not by position in the array: start 10 and count 3 give (10, 245,
// 5), (11, 244, 5) and (12, 243, 6).
UINT WINAPI FakeGetSystemPaletteEntries(HDC deviceContext, UINT start, UINT count,
                                        PALETTEENTRY *entries) {
    Log("GetSystemPaletteEntries", {Is(deviceContext, gDeviceContextStorage), start, count});
    // The script can deliver fewer than requested. With paletteEntriesDelivered at 16 and a count
    // of 256, the function returns 16 and leaves the other 240 entries untouched.
    UINT delivered = count < gWindow.paletteEntriesDelivered ? count : gWindow.paletteEntriesDelivered;
    for (UINT i = 0; i < delivered; ++i) {
        UINT index = start + i;
        entries[i].peRed = static_cast<BYTE>(index);
        entries[i].peGreen = static_cast<BYTE>(255 - index);
        entries[i].peBlue = static_cast<BYTE>(index / 2);
        entries[i].peFlags = 7;
    }
    return delivered;
}

} // namespace

// Restores the default capability and entry count only; the logged window calls belong to
// Recorder() and need its own Reset.
void FakeWindowSystem::Reset() { *this = FakeWindowSystem{}; }
FakeWindowSystem &WindowDouble() { return gWindow; }
HWND__ *FakeWindowHandle() { return reinterpret_cast<HWND__ *>(gWindowStorage); }
HDC__ *FakeDeviceContext() { return reinterpret_cast<HDC__ *>(gDeviceContextStorage); }

#ifdef _WIN32
extern "C" {
// The driver calls USER and GDI through these import slots.
decltype(&FakeGetDC) fakeImportGetDC __asm__("__imp__GetDC@4") = FakeGetDC;
// The number after @ in a stdcall symbol is the size of the arguments in bytes: two four-byte
// parameters make 8. Changing a fake's parameter list therefore means changing its label as well.
decltype(&FakeReleaseDC) fakeImportReleaseDC __asm__("__imp__ReleaseDC@8") = FakeReleaseDC;
decltype(&FakeGetDeviceCaps) fakeImportGetDeviceCaps __asm__("__imp__GetDeviceCaps@8") =
    FakeGetDeviceCaps;
decltype(&FakeGetCurrentObject) fakeImportGetCurrentObject __asm__("__imp__GetCurrentObject@8") =
    FakeGetCurrentObject;
decltype(&FakeSelectPalette) fakeImportSelectPalette __asm__("__imp__SelectPalette@12") =
    FakeSelectPalette;
decltype(&FakeRealizePalette) fakeImportRealizePalette __asm__("__imp__RealizePalette@4") =
    FakeRealizePalette;
// Four parameters of four bytes each give the 16 in this label.
decltype(&FakeGetSystemPaletteEntries) fakeImportGetSystemPaletteEntries __asm__(
    "__imp__GetSystemPaletteEntries@16") = FakeGetSystemPaletteEntries;
}
#else
extern "C" {
// Elsewhere there are no import slots, so the plain names are defined here and forward to the same
// fakes, which keeps the log identical on both platforms.
HDC GetDC(HWND window) { return FakeGetDC(window); }
int32_t ReleaseDC(HWND window, HDC deviceContext) { return FakeReleaseDC(window, deviceContext); }
int32_t GetDeviceCaps(HDC deviceContext, int32_t index) {
    return FakeGetDeviceCaps(deviceContext, index);
}
HGDIOBJ GetCurrentObject(HDC deviceContext, UINT type) {
    return FakeGetCurrentObject(deviceContext, type);
}
HPALETTE SelectPalette(HDC deviceContext, HPALETTE palette, BOOL background) {
    return FakeSelectPalette(deviceContext, palette, background);
}
UINT RealizePalette(HDC deviceContext) { return FakeRealizePalette(deviceContext); }
UINT GetSystemPaletteEntries(HDC deviceContext, UINT start, UINT count, PALETTEENTRY *entries) {
    return FakeGetSystemPaletteEntries(deviceContext, start, count, entries);
}
}
#endif
