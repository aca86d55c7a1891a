// Buffer clears by mask, within the drawing rectangle: the colour buffer to
// the clear colour, the depth buffer to the farthest depth. A large clear
// is shared by the frame split's workers, band by band, when the context
// has them: one thread cannot keep the memory busy on its own.
#include <stddef.h>

#include <algorithm>

#include "clear_rows.h"
#include "context_operations.h"
#include "frame_colour.h"
#include "frame_split.h"
#include "r3d_result.h"

namespace r3d {

namespace {

// Below this many bytes a clear stays on the calling thread: waking the
// workers cost more than the writing (640 x 480, colour and depth, 2.4 MB:
// 0.06 ms on the calling thread, 0.23 ms shared over 16).
constexpr size_t kSplitClearBytes = size_t{4} << 20;

struct SplitClear {
    ClearJob job;
    int32_t top, bottom;
    bool streaming;
};

void ClearBand(void *argument, int32_t top, int32_t bottom) {
    const SplitClear &clear = *static_cast<const SplitClear *>(argument);
    ClearRows(clear.job, std::max(top, clear.top), std::min(bottom, clear.bottom), clear.streaming);
}

} // namespace

int32_t ClearBuffers(Context &context, int32_t mask) {
    if (mask == 0 || (mask & ~(kClearColour | kClearDepth)) != 0) return R3dErrorArgument;
    ClipRect rect = DrawingRect(context, true);
    if (rect.Empty()) return R3dOk;
    ClearJob job{};
    job.colour = (mask & kClearColour) != 0 ? context.drawBuffer : nullptr;
    job.depth = (mask & kClearDepth) != 0 ? context.depthBuffer : nullptr;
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
    if (context.split != nullptr && bytes >= kSplitClearBytes) {
        SplitClear clear{job, rect.top, rect.bottom, streaming};
        RunOverBands(*context.split, ClearBand, &clear);
    } else {
        ClearRows(job, rect.top, rect.bottom, streaming);
    }
    return R3dOk;
}

} // namespace r3d
