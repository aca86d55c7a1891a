// Writing a context's picture into the trace, and putting its buffers back.
#include "trace_snapshot.h"

#include <string.h>

#include "deferred_queue.h"
#include "offscreen.h"

namespace r3d::trace {

// Flushes the context, copies its size and render state into one ContextSeen call, then stores the
// buffers as blobs whose results go into that call.
void WriteContextSeen(tracefile::TraceWriter &writer, R3dContext handle, Context &context) {
    // Must come before the buffers are read, or the blobs would lack drawing that is still queued.
    FlushContext(context);
    namespace f = tracefile::context_seen;
    // Zeroed, so kShownBuffer stays 0 when the context has no shown buffer.
    tracefile::Call call{};
    call.kind = tracefile::CallKind::ContextSeen;
    int64_t *v = call.values;
    const RenderState &state = context.state;
    v[f::kContext] = handle;
    v[f::kWidth] = context.width;
    v[f::kHeight] = context.height;
    v[f::kBufferOption] = state.bufferOption;
    v[f::kBits] = state.bits;
    v[f::kDepthFunction] = state.depthFunction;
    v[f::kSourceBlend] = state.sourceBlend;
    v[f::kDestinationBlend] = state.destinationBlend;
    v[f::kDrawColour] = state.drawColour;
    v[f::kClearColour] = state.clearColour;
    v[f::kAlphaReference] = state.alphaReference;
    v[f::kTexture] = state.texture;
    v[f::kViewportLeft] = state.viewportLeft;
    v[f::kViewportTop] = state.viewportTop;
    v[f::kViewportRight] = state.viewportRight;
    v[f::kViewportBottom] = state.viewportBottom;
    // Four bytes a pixel for colour and depth alike, widened before multiplying: 640 by 480 gives
    // 1228800.
    size_t bytes = static_cast<size_t>(context.width) * static_cast<size_t>(context.height) * 4;
    v[f::kDrawBuffer] = tracefile::WriteBlob(writer, context.drawBuffer, bytes, bytes, 1);
    if (context.shownBuffer != nullptr)
        v[f::kShownBuffer] = tracefile::WriteBlob(writer, context.shownBuffer, bytes, bytes, 1);
    v[f::kDepthBuffer] = tracefile::WriteBlob(writer, context.depthBuffer, bytes, bytes, 1);
    // Written last, since the call carries the values WriteBlob returned.
    tracefile::WriteCall(writer, call);
}

} // namespace r3d::trace

namespace r3d {

// Returns false only for an unknown handle. A null source leaves its buffer as it is; any other
// must hold width * height * 4 bytes, as no size is passed.
bool LoadContextBuffers(R3dContext handle, const void *draw, const void *shown, const void *depth) {
    Context *context = FindContext(handle);
    if (context == nullptr) return false;
    FlushContext(*context); // what is queued was drawn before the buffers were put back
    size_t bytes = static_cast<size_t>(context->width) * static_cast<size_t>(context->height) * 4;
    if (draw != nullptr) memcpy(context->drawBuffer, draw, bytes);
    // A shown picture is dropped without failing when the context has no shown buffer.
    if (shown != nullptr && context->shownBuffer != nullptr)
        memcpy(context->shownBuffer, shown, bytes);
    if (depth != nullptr) memcpy(context->depthBuffer, depth, bytes);
    return true;
}

} // namespace r3d
