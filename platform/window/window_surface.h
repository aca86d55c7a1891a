// The window library's own calls (non-Windows builds): a window is an
// in-memory surface of 32-bit 0x00RRGGBB pixels, top row first, that a host
// creates, reads and destroys. GetDC of it gives the device context the
// driver and the renderer draw through. Window and device-context handles
// are checked in every call: once the window is destroyed, both fail as an
// unknown handle does (0, FALSE or null; GDI_ERROR from RealizePalette).
#pragma once

#include <stdint.h>

#include "driver/bindings/window_system.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new surface of width x height pixels, all black; null when the size is
// not positive, above 16384 on a side, 256 windows are alive already, or
// memory runs out.
WINSYS_API HWND WsCreateWindow(int32_t width, int32_t height);
// Frees the surface; a handle that names no live window is ignored.
WINSYS_API void WsDestroyWindow(HWND window);
// The surface's pixels (width x height words, row after row), valid until
// the window is destroyed; null for a handle that names no live window.
WINSYS_API const uint32_t *WsWindowPixels(HWND window, int32_t *width, int32_t *height);
// How many frames SetDIBitsToDevice has delivered to the surface.
WINSYS_API uint32_t WsPresentCount(HWND window);

#ifdef __cplusplus
}
#endif
