/* The host window outside Windows: a surface of the window library, which
 * the rendering library presents into. Such a surface has no close button,
 * so the frame loop ends only after its frame count. */
#include <stdio.h>
#include <stdlib.h>

#include "host_window.h"
#include "winsys.h"

struct HostWindow {
    HWND surface;
};

HostWindow *OpenHostWindow(int32_t width, int32_t height, const char *title, char *error,
                           size_t capacity) {
    HostWindow *window;
    (void)title;
    window = (HostWindow *)calloc(1, sizeof *window);
    if (window == NULL) {
        snprintf(error, capacity, "out of memory");
        return NULL;
    }
    window->surface = WsCreateWindow(width, height);
    if (window->surface == NULL) {
        snprintf(error, capacity, "WsCreateWindow cannot make a %dx%d surface", (int)width,
                 (int)height);
        free(window);
        return NULL;
    }
    return window;
}

HWND HostWindowHandle(const HostWindow *window) { return window->surface; }

int PumpHostWindow(HostWindow *window) {
    (void)window;
    return 1;
}

void CloseHostWindow(HostWindow *window) {
    if (window == NULL) return;
    WsDestroyWindow(window->surface);
    free(window);
}
