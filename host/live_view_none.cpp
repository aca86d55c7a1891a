// The live view of a build without X11.
#include "live_view.h"

#include <stdio.h>

// OpenLiveView puts a reason into error and returns null, so there is no view for the other
// functions to show or release.
struct LiveView {};

bool LiveViewUsesHostWindow() { return false; }

LiveView *OpenLiveView(int32_t, int32_t, int32_t, char *error, size_t capacity) {
    snprintf(error, capacity, "this r3ddemo was built without Xlib for its target (libx11-dev)");
    return nullptr;
}

bool ShowLiveWindow(LiveView *, const HostWindow *) { return true; }

void CloseLiveView(LiveView *) {}
