/* The host window on Windows: a framed window of its own class whose client
 * area is the channel's size. Closing it only raises a flag; the frame loop
 * sees it and shuts the channel down before the window goes. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "host_window.h"

/* Ties a native window to a small heap record through the window's user data, so that the window
   procedure can report back to the frame loop. Opening registers the class if needed, sizes and
   creates the window, then stores the record's address in it. Pumping dispatches the queued
   messages, which may set the closed flag, and then returns the flag's inverse. The record must
   stay at its address until the window is destroyed. */
struct HostWindow {
    HWND handle;
    int closed;
};

static const char kClassName[] = "MinimalHostWindow";

static LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    HostWindow *window = (HostWindow *)GetWindowLongPtrA(handle, GWLP_USERDATA);
    switch (message) {
    case WM_CLOSE:
        /* The user data is still null for messages sent during CreateWindowExA. Returning 0 here
           keeps DefWindowProcA from destroying the window at once. */
        if (window != NULL) window->closed = 1;
        return 0;
    case WM_PAINT: {
        /* The frames reach the window when the channel presents them. */
        PAINTSTRUCT paint;
        /* The BeginPaint and EndPaint pair marks the window as painted; without it WM_PAINT would
           keep coming and the loop in PumpHostWindow would not end. */
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

static int RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass;
    /* A class registered by an earlier open is reused, since registering the same name twice
       fails. */
    if (GetClassInfoA(instance, kClassName, &windowClass)) return 1;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass) != 0;
}

HostWindow *OpenHostWindow(int32_t width, int32_t height, const char *title, char *error,
                           size_t capacity) {
    HINSTANCE instance = GetModuleHandleA(NULL);
    const DWORD style = WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    RECT frame = {0, 0, width, height};
    HostWindow *window;
    if (!RegisterWindowClass(instance)) {
        snprintf(error, capacity, "cannot register the window class (error %lu)",
                 (unsigned long)GetLastError());
        return NULL;
    }
    /* Grows the rectangle outwards from the client area, so left and top can turn negative. With a
       3 pixel border, 0 to 320 becomes -3 to 323, and right - left gives 326. */
    AdjustWindowRect(&frame, style, FALSE);
    window = (HostWindow *)calloc(1, sizeof *window);
    if (window == NULL) {
        snprintf(error, capacity, "out of memory");
        return NULL;
    }
    window->handle = CreateWindowExA(0, kClassName, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                     frame.right - frame.left, frame.bottom - frame.top, NULL, NULL,
                                     instance, NULL);
    if (window->handle == NULL) {
        snprintf(error, capacity, "cannot create a window (error %lu)",
                 (unsigned long)GetLastError());
        free(window);
        return NULL;
    }
    SetWindowLongPtrA(window->handle, GWLP_USERDATA, (LONG_PTR)window);
    ShowWindow(window->handle, SW_SHOWNORMAL);
    UpdateWindow(window->handle);
    return window;
}

struct HWND__ *HostWindowHandle(const HostWindow *window) {
    return window->handle;
}

int PumpHostWindow(HostWindow *window) {
    MSG message;
    /* The null handle takes messages for any window of this thread, and PeekMessageA returns at
       once when none is waiting, so drawing is not held up. */
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return !window->closed;
}

void CloseHostWindow(HostWindow *window) {
    if (window == NULL) return;
    /* Destroying sends further messages to WindowProcedure, so the record is freed only
       afterwards. */
    DestroyWindow(window->handle);
    free(window);
}
