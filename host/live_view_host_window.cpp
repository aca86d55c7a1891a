// The live view on Windows: the frames are presented into the host's window
// by the renderer; this only keeps the pace.
#include "live_view.h"

#include <new>

#include "live_view_pacing.h"

struct LiveView {
    FramePacer pacer;
};

bool LiveViewUsesHostWindow() { return true; }

LiveView *OpenLiveView(int32_t, int32_t, int32_t fps, char *, size_t) {
    LiveView *view = new (std::nothrow) LiveView();
    if (view != nullptr) view->pacer.interval = FrameInterval(fps);
    return view;
}

bool ShowLiveWindow(LiveView *view, const HostWindow *) {
    view->pacer.Wait();
    return true;
}

void CloseLiveView(LiveView *view) { delete view; }
