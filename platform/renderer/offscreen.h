// Calls of the library that are not exported: contexts without a window, for
// the library's own tests and benchmarks on every target, and a look at what
// a context has presented (which draws what it has queued first).
#pragma once

#include <stdint.h>

#include "r3d.h"

namespace r3d {

// A context drawing into width x height pixels that it shows nowhere; option
// as for R3dCreateRC. 0 on failure.
R3dContext CreateOffscreenContext(int32_t width, int32_t height, int32_t option);
// Makes the context draw with threads threads (1: each call at once on the
// calling thread; more: deferred and drawn over the workers at the flush
// points), after drawing what it has queued. The pixels are the same either
// way. False for an unknown context or when the workers cannot be started.
bool SetRenderThreads(R3dContext context, int32_t threads);
// How many times the context's frame has been presented.
uint32_t PresentCount(R3dContext context);
// The frame last presented (double-buffered) or the one buffer (single).
const uint32_t *ShownFrame(R3dContext context);
// Reads R3D_TRACE again, closing any trace file open so far (a new one is
// made fresh).
void ReloadTraceSetting();
// Puts a context's buffers back as a trace described them: each one given
// (width x height words or floats) is copied in; a null one is left alone.
// False for an unknown context.
bool LoadContextBuffers(R3dContext context, const void *draw, const void *shown, const void *depth);

} // namespace r3d
