// The picture of a context in a trace: its size, buffering, state and
// buffers, written when the trace first meets a context it did not see made,
// and put back by a replay (LoadContextBuffers in offscreen.h).
#pragma once

#include "trace_writer.h"
#include "r3d.h"

namespace r3d {
struct Context;
}

namespace r3d::trace {

void WriteContextSeen(tracefile::TraceWriter &writer, R3dContext handle, Context &context);

} // namespace r3d::trace
