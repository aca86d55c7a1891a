/* The window the channel draws on: a real Win32 window with its message
 * loop on Windows, a surface of the window library elsewhere. */
#ifndef MINIMAL_HOST_HOST_WINDOW_H
#define MINIMAL_HOST_HOST_WINDOW_H

#include <stddef.h>
#include <stdint.h>

struct HWND__;
typedef struct HostWindow HostWindow;

/* Null on failure, with the reason in error. */
HostWindow *OpenHostWindow(int32_t width, int32_t height, const char *title, char *error,
                           size_t capacity);
struct HWND__ *HostWindowHandle(const HostWindow *window);
/* Handles the waiting messages; 0 once the user has asked to close it. */
int PumpHostWindow(HostWindow *window);
void CloseHostWindow(HostWindow *window);

#endif
