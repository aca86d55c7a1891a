// Showing the frames while they are drawn: an X11 window on Linux with a
// display, the host's own window on Windows.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "frame_image.h"

struct LiveView;

// True where the frames are shown in the host window itself, which must
// then be made visible.
bool LiveViewUsesHostWindow();
// Null, with a one-line reason, when there is nothing to show frames on.
LiveView *OpenLiveView(int32_t width, int32_t height, char *error, size_t capacity);
// Shows one frame, at most 30 a second; false once the user has closed the
// view.
bool ShowLiveFrame(LiveView *view, const RgbImage &image);
void CloseLiveView(LiveView *view);
