// Showing the frames while they are drawn: an X11 window on Linux with a
// display, the host's own window on Windows.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct HostWindow;
struct LiveView;

// True where the frames are shown in the host window itself, which must
// then be made visible.
bool LiveViewUsesHostWindow();
// Null, with a one-line reason, when there is nothing to show frames on.
// Shows at most fps frames a second.
LiveView *OpenLiveView(int32_t width, int32_t height, int32_t fps, char *error, size_t capacity);
// Shows what the driver last presented into the host window (the window
// surface, not the frame read back: double-buffered, the read-back is taken
// before Present draws the cursor), at the view's pace; false once
// the user has closed the view.
bool ShowLiveWindow(LiveView *view, const HostWindow *window);
void CloseLiveView(LiveView *view);
