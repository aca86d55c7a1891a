// The host window on systems without Win32: a surface of the project's
// window library, which the renderer presents into.
#include "host_window.h"

#include <stdio.h>
#include <stdlib.h>

#include "winsys.h"

// Wraps a window library surface in a small record that owns it, so callers use the same functions
// as for a real window. The surface is made first and the record second; destruction releases them
// in the same order and accepts null.
struct HostWindow {
    HWND surface;
};

HostWindow *CreateHostWindow(int32_t width, int32_t height, bool, const char *, char *error,
                             size_t capacity) {
    HWND surface = WsCreateWindow(width, height);
    if (surface == nullptr) {
        snprintf(error, capacity, "cannot make a %dx%d window surface", width, height);
        return nullptr;
    }
    HostWindow *window = static_cast<HostWindow *>(calloc(1, sizeof(HostWindow)));
    if (window == nullptr) {
        // No record owns the surface yet, so it would leak if it were not destroyed here.
        WsDestroyWindow(surface);
        snprintf(error, capacity, "out of memory");
        return nullptr;
    }
    window->surface = surface;
    return window;
}

struct HWND__ *HostWindowHandle(const HostWindow *window) {
    return window->surface;
}

bool HostWindowPixels(const HostWindow *window, const uint32_t **pixels, int32_t *width,
                      int32_t *height) {
    *pixels = WsWindowPixels(window->surface, width, height);
    return *pixels != nullptr;
}

// A surface has no messages and no user to close it, so this never ends a run.
bool PumpHostWindow(HostWindow *) { return true; }

void DestroyHostWindow(HostWindow *window) {
    if (window == nullptr) return;
    WsDestroyWindow(window->surface);
    free(window);
}
