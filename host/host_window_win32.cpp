// The host window on Windows: a real window of its own class. Hidden, it has
// no frame, so its client area is exactly the channel; shown, it is a normal
// framed window sized so that its client area is.
#include "host_window.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

// Creates a real window and links it to its record through the window's user data, which is how
// the window procedure finds the record. Closing is only noted there: the procedure sets a flag,
// and PumpHostWindow reports it after the waiting messages are handled. The window itself lives
// until DestroyHostWindow, so its handle stays usable after the user has closed it.
struct HostWindow {
    HWND handle;
    bool closed;
};

namespace {

constexpr const char *kClassName = "R3dDemoHostWindow";

LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for the messages sent while CreateWindowExA is still running, because the record is
    // stored only after it returns.
    HostWindow *window = reinterpret_cast<HostWindow *>(GetWindowLongPtrA(handle, GWLP_USERDATA));
    switch (message) {
    case WM_CLOSE:
        if (window != nullptr) window->closed = true;
        // The default handling would destroy the window at once, while the host still holds its
        // handle.
        return 0;
    case WM_PAINT: {
        // Frames reach the window when the channel presents them.
        PAINTSTRUCT paint;
        // BeginPaint marks the area as painted. Without it Windows would keep producing WM_PAINT
        // and the loop in PumpHostWindow would not run dry.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

bool RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    // A second window in the same process finds the class already there; registering the name
    // again would fail.
    if (GetClassInfoA(instance, kClassName, &windowClass)) return true;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass) != 0;
}

} // namespace

HostWindow *CreateHostWindow(int32_t width, int32_t height, bool visible, const char *title,
                             char *error, size_t capacity) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!RegisterWindowClass(instance)) {
        snprintf(error, capacity, "cannot register the window class (error %lu)",
                 static_cast<unsigned long>(GetLastError()));
        return nullptr;
    }
    // Without the sizing border and the maximize box the user cannot change the client area, which
    // has to match the channel.
    DWORD style = visible ? (WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX)) : WS_POPUP;
    RECT frame{0, 0, width, height};
    // Moves the edges outwards for the border and title, so left and top can become negative and
    // the size must be taken as right - left and bottom - top. A plain popup gains nothing:
    // 640x480 stays 640x480.
    AdjustWindowRect(&frame, style, FALSE);
    HostWindow *window = static_cast<HostWindow *>(calloc(1, sizeof(HostWindow)));
    if (window == nullptr) {
        snprintf(error, capacity, "out of memory");
        return nullptr;
    }
    window->handle = CreateWindowExA(0, kClassName, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                     frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                     nullptr, instance, nullptr);
    if (window->handle == nullptr) {
        snprintf(error, capacity, "cannot create a window (error %lu)",
                 static_cast<unsigned long>(GetLastError()));
        free(window);
        return nullptr;
    }
    SetWindowLongPtrA(window->handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    if (visible) {
        ShowWindow(window->handle, SW_SHOWNORMAL);
        UpdateWindow(window->handle);
    }
    return window;
}

struct HWND__ *HostWindowHandle(const HostWindow *window) {
    return window->handle;
}

bool HostWindowPixels(const HostWindow *, const uint32_t **pixels, int32_t *width,
                      int32_t *height) {
    // The real window shows what was presented into it.
    *pixels = nullptr;
    *width = 0;
    *height = 0;
    return false;
}

bool PumpHostWindow(HostWindow *window) {
    MSG message;
    // The null window takes messages for every window of the calling thread, so this must run on
    // the thread that created the window.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return !window->closed;
}

void DestroyHostWindow(HostWindow *window) {
    if (window == nullptr) return;
    // Destroying the window still sends messages to the procedure, which reads the record's
    // pointer, so the record is freed afterwards.
    DestroyWindow(window->handle);
    free(window);
}
