// The live view on Linux: a plain X11 window that each presented frame is
// put into, copied from the host window's surface.
#include "live_view.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "host_window.h"
#include "live_view_pacing.h"

// Opens a window on the default display and copies each frame of the host surface into one
// client-side image that is sent to the X server. OpenLiveView makes the connection, window,
// context and image that the later calls reach through the view. ShowLiveWindow first drains the
// window's events, then copies, sends and waits for the pacer. CloseLiveView closes the connection
// last, because the other resources are released through it.
struct LiveView {
    Display *display;
    Window window;
    GC context;
    XImage *image; // 32-bit words 0x00RRGGBB, the pixel format of a true-colour visual
    Atom deleteMessage;
    FramePacer pacer;
};

bool LiveViewUsesHostWindow() { return false; }

LiveView *OpenLiveView(int32_t width, int32_t height, int32_t fps, char *error, size_t capacity) {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        snprintf(error, capacity, "no X display to show it on");
        return nullptr;
    }
    int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    // Pixels are copied without conversion, so a visual with other channel masks, such as 16-bit
    // 5-6-5, is refused.
    if (depth < 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF) {
        XCloseDisplay(display);
        snprintf(error, capacity, "the X display is not 24-bit true colour");
        return nullptr;
    }
    // Zeroed words are black, so any part of the image that a smaller surface never covers stays
    // black.
    char *pixels = static_cast<char *>(calloc(static_cast<size_t>(width) * height, 4));
    LiveView *view = new (std::nothrow) LiveView();
    if (pixels == nullptr || view == nullptr) {
        free(pixels);
        delete view;
        XCloseDisplay(display);
        snprintf(error, capacity, "out of memory");
        return nullptr;
    }
    view->display = display;
    view->pacer.interval = FrameInterval(fps);
    view->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                       BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, view->window, "r3ddemo");
    view->deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Without this protocol a window manager's close would cut the connection, and Xlib would end
    // the program; with it the request arrives as a ClientMessage.
    XSetWMProtocols(display, view->window, &view->deleteMessage, 1);
    XSelectInput(display, view->window, StructureNotifyMask);
    XMapWindow(display, view->window);
    view->context = XCreateGC(display, view->window, 0, nullptr);
    // XDestroyImage releases the pixels with free().
    view->image = XCreateImage(display, visual, depth, ZPixmap, 0, pixels, width, height, 32, 0);
    // The words are written in this machine's order (all targets are
    // little-endian); Xlib converts for a server of the other order.
    view->image->byte_order = LSBFirst;
    return view;
}

bool ShowLiveWindow(LiveView *view, const HostWindow *window) {
    bool open = true;
    // XNextEvent blocks on an empty queue, hence the XPending test; a close request does not stop
    // the draining.
    while (XPending(view->display) > 0) {
        XEvent event;
        XNextEvent(view->display, &event);
        if (event.type == ClientMessage &&
            static_cast<Atom>(event.xclient.data.l[0]) == view->deleteMessage)
            open = false;
    }
    const uint32_t *pixels = nullptr;
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    // Without pixels nothing is drawn and the pacer does not wait, but a close request is still
    // reported.
    if (!HostWindowPixels(window, &pixels, &surfaceWidth, &surfaceHeight)) return open;
    // The surface's words are the image's: 0x00RRGGBB, row after row.
    int32_t width = surfaceWidth < view->image->width ? surfaceWidth : view->image->width;
    int32_t height = surfaceHeight < view->image->height ? surfaceHeight : view->image->height;
    // An 800 by 600 surface in a 640 by 480 image gives 640 words from each of its first 480 rows,
    // while the source still steps 800 words a row.
    for (int32_t y = 0; y < height; ++y)
        memcpy(view->image->data + static_cast<size_t>(y) * view->image->bytes_per_line,
               pixels + static_cast<size_t>(y) * surfaceWidth, static_cast<size_t>(width) * 4u);
    XPutImage(view->display, view->window, view->context, view->image, 0, 0, 0, 0,
              view->image->width, view->image->height);
    // Xlib buffers requests; unflushed, the frame could sit there during the wait.
    XFlush(view->display);
    view->pacer.Wait();
    return open;
}

void CloseLiveView(LiveView *view) {
    if (view == nullptr) return;
    XDestroyImage(view->image);
    XFreeGC(view->display, view->context);
    XDestroyWindow(view->display, view->window);
    XCloseDisplay(view->display);
    delete view;
}
