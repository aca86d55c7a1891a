// Writing a context's picture into the trace, and putting its buffers back.
#include "trace_snapshot.h"

#include <string.h>

#include "api/context.h"
#include "offscreen.h"
#include "queue/context_scene.h"

namespace r3d::trace {

// Saves a context's size, state and pixel buffers as one trace record and, in the other direction,
// copies saved pixels over a live context's buffers. Both paths flush the context first, so that
// queued drawing reaches the buffers before they are read or overwritten. Loading puts back pixels
// only and leaves size and state as they are.
void WriteContextSeen(tracefile::TraceWriter &writer, R3dContext handle, Context &context) {
    FlushContext(context);
    const RenderState &state = context.state;
    tracefile::record::ContextSeen call{.context = handle,
                                        .width = context.width,
                                        .height = context.height,
                                        .bufferOption = state.bufferOption,
                                        .bits = state.bits,
                                        .depthFunction = state.depthFunction,
                                        .sourceBlend = state.sourceBlend,
                                        .destinationBlend = state.destinationBlend,
                                        .drawColour = state.drawColour,
                                        .clearColour = state.clearColour,
                                        .alphaReference = state.alphaReference,
                                        .texture = state.texture,
                                        .viewportLeft = state.viewportLeft,
                                        .viewportTop = state.viewportTop,
                                        .viewportRight = state.viewportRight,
                                        .viewportBottom = state.viewportBottom};
    // Colour and depth both take four bytes a pixel, so one size serves all three buffers: 640 x
    // 480 gives 1228800 bytes.
    size_t bytes = static_cast<size_t>(context.width) * static_cast<size_t>(context.height) * 4;
    // The blobs are written ahead of the record, because the record carries what WriteBlob returns
    // for each.
    call.drawBuffer = tracefile::WriteBlob(writer, context.drawBuffer, bytes, bytes, 1);
    if (context.shownBuffer != nullptr)
        call.shownBuffer = tracefile::WriteBlob(writer, context.shownBuffer, bytes, bytes, 1);
    call.depthBuffer = tracefile::WriteBlob(writer, context.depthBuffer, bytes, bytes, 1);
    tracefile::WriteCall(writer, tracefile::ToCall(call));
}

} // namespace r3d::trace

namespace r3d {

// False means only that the handle was not found. A null source leaves its buffer untouched, and a
// non-null one must hold width * height * 4 bytes of this context's size.
bool LoadContextBuffers(R3dContext handle, const void *draw, const void *shown, const void *depth) {
    Context *context = FindContext(handle);
    if (context == nullptr) return false;
    FlushContext(*context); // what is queued was drawn before the buffers were put back
    size_t bytes = static_cast<size_t>(context->width) * static_cast<size_t>(context->height) * 4;
    if (draw != nullptr) memcpy(context->drawBuffer, draw, bytes);
    // Shown pixels for a context without a shown buffer are dropped, and the result is still true.
    if (shown != nullptr && context->shownBuffer != nullptr)
        memcpy(context->shownBuffer, shown, bytes);
    if (depth != nullptr) memcpy(context->depthBuffer, depth, bytes);
    return true;
}

} // namespace r3d
