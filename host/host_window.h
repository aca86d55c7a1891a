// The window the channel draws on: an in-memory window surface on systems
// without Win32, a real Win32 window on Windows.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct HWND__;
struct HostWindow;

// A window whose drawing area is width x height pixels. visible shows it on
// the screen where there is one (Windows); otherwise it stays hidden. Null,
// with a one-line reason, when it cannot be made.
HostWindow *CreateHostWindow(int32_t width, int32_t height, bool visible, const char *title,
                             char *error, size_t capacity);
struct HWND__ *HostWindowHandle(const HostWindow *window);
// What the channel last presented into the window, as 32-bit 0x00RRGGBB
// words, row after row, valid until the window is destroyed: false where the
// window is a real one on the screen (Windows), which shows it itself.
bool HostWindowPixels(const HostWindow *window, const uint32_t **pixels, int32_t *width,
                      int32_t *height);
// Handles pending window messages; false once the user has closed the window.
bool PumpHostWindow(HostWindow *window);
void DestroyHostWindow(HostWindow *window);
