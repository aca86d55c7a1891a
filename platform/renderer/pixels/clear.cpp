// Buffer clears by mask, within the drawing rectangle: the colour buffer to
// the clear colour, the depth buffer to the farthest depth. A context
// drawing over threads records the clear and its workers draw it band by
// band with what follows (context_scene.h): one thread cannot keep the
// memory busy on its own.
#include "clear.h"

#include <stddef.h>

#include <algorithm>

#include "clear_rows.h"
#include "api/context.h"
#include "base/frame_colour.h"
#include "queue/context_scene.h"
#include "r3d.h"

namespace r3d {

namespace {

struct QueuedClear {
    ClearJob job;
    int32_t top, bottom;
    bool streaming;
};

// A large clear streams past the caches only when nothing queued after it
// draws on its rows in this flush; otherwise each tile's rows stay in the
// cache for the drawing that follows.
void ClearQueuedRows(const void *payload, int32_t top, int32_t bottom, bool last) {
    const QueuedClear &clear = *static_cast<const QueuedClear *>(payload);
    ClearRows(clear.job, std::max(top, clear.top), std::min(bottom, clear.bottom),
              clear.streaming && last);
}

} // namespace

int32_t ClearBuffers(Context &context, int32_t mask) {
    if (mask == 0 || (mask & ~(R3dClearColourBuffer | R3dClearDepthBuffer)) != 0)
        return R3dErrorArgument;
    ClipRect rect = DrawingRect(context, true);
    if (rect.Empty()) return R3dOk;
    ClearJob job{};
    job.colour = (mask & R3dClearColourBuffer) != 0 ? context.drawBuffer : nullptr;
    job.depth = (mask & R3dClearDepthBuffer) != 0 ? context.depthBuffer : nullptr;
    job.rowWords = static_cast<size_t>(context.width);
    job.left = rect.left;
    job.right = rect.right;
    job.colourWord = FrameWordFromPacked(context.state.clearColour);
    job.depthValue = 1.0f;
    const size_t pixels =
        static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(rect.bottom - rect.top);
    const size_t buffers = (job.colour != nullptr ? 1u : 0u) + (job.depth != nullptr ? 1u : 0u);
    const size_t bytes = pixels * buffers * sizeof(uint32_t);
    const bool streaming = bytes >= kStreamingClearBytes;
    if (void *room = QueueCommand(context, ClearQueuedRows, rect.top, rect.bottom,
                                  sizeof(QueuedClear), pixels * buffers)) {
        *static_cast<QueuedClear *>(room) = {job, rect.top, rect.bottom, streaming};
        return R3dOk;
    }
    ClearRows(job, rect.top, rect.bottom, streaming);
    return R3dOk;
}

} // namespace r3d
