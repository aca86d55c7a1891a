// Snapshots between calls. At a swap the picture is the frame it presented
// (a double-buffered context's drawing buffer is then the next frame's);
// elsewhere it is read back as the host would read it, which draws what the
// context has queued and changes no pixel.
#include "replay_snapshot.h"

#include <string.h>

#include "r3d.h"

namespace r3dtrace {

namespace tf = r3d::tracefile;

bool TakeSnapshot(const Replay &replay, const tf::TraceCall &call, const ReplayFrame *frame,
                  Snapshot &snapshot, std::string &why) {
    const uint32_t recorded = static_cast<uint32_t>(tf::NamedContext(call.call));
    snapshot.context = recorded;
    if (frame != nullptr) {
        snapshot.width = frame->width;
        snapshot.height = frame->height;
        snapshot.pixels.assign(frame->pixels,
                               frame->pixels + static_cast<size_t>(frame->width) *
                                                   static_cast<size_t>(frame->height));
        return true;
    }
    const ReplayContext *made = recorded != 0 ? ReplayedContext(replay, recorded) : nullptr;
    if (made == nullptr) {
        why = recorded == 0 ? "the call names no context"
                            : "context " + std::to_string(recorded) + " is not open in the replay";
        return false;
    }
    FrameBufferInfo info{};
    if (R3dGetBuffers(made->handle, &info, R3dDrawingColourBuffer, 0) != 1 ||
        info.pixels == nullptr || info.width != made->width || info.height != made->height ||
        info.bitsPerPixel != R3dColourBitsPerPixel) {
        why = "the drawing buffer of context " + std::to_string(recorded) + " (" +
              std::to_string(made->width) + "x" + std::to_string(made->height) +
              ") cannot be read back";
        return false;
    }
    snapshot.width = info.width;
    snapshot.height = info.height;
    snapshot.pixels.resize(static_cast<size_t>(info.width) * info.height);
    // A negative pitch runs the rows upward in memory from the first.
    const uint8_t *row = static_cast<const uint8_t *>(info.pixels);
    for (int32_t y = 0; y < info.height; ++y, row += info.pitch)
        memcpy(&snapshot.pixels[static_cast<size_t>(y) * info.width], row,
               static_cast<size_t>(info.width) * 4);
    return true;
}

} // namespace r3dtrace
