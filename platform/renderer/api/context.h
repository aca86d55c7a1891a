// A rendering context: its colour buffers (one, or two when double-buffered),
// its depth buffer, the device context it presents to, and its state. The
// process-wide table of contexts turns handles into contexts; contexts are
// made and deleted in context_lifecycle.h.
#pragma once

#include <stdint.h>

#include "base/clip_rect.h"
#include "state/render_state.h"
#include "r3d.h"
#include "winsys.h"

namespace r3d {

struct Scene;
struct WorkerPool;

struct Context {
    int32_t width;
    int32_t height;
    uint32_t *drawBuffer;  // 0x00RRGGBB words, row after row
    uint32_t *shownBuffer; // double-buffered: the frame last presented; else null
    float *depthBuffer;    // 0 nearest, 1 farthest
    HDC deviceContext;     // null for an off-screen context
    uint32_t presentCount;
    int32_t frameLimit;          // swaps a second at most (frame_pacing.h); 0: no limit
    int64_t lastSwapNanoseconds; // when the last paced swap went out
    RenderState state;
    uint32_t slot;       // in the context table: (handle - 1) % 64
    int32_t threads;     // threads it draws with; above 1 it records (context_scene.h)
    Scene *scene;        // null on one thread, drawing at once
    WorkerPool *workers; // started at the first flush that needs them
};

ClipRect FrameRect(const Context &context);
// The frame, narrowed to the viewport rectangle when bit 0x400000 is on and
// the drawing honours it.
ClipRect DrawingRect(const Context &context, bool honoursViewport);

Context *FindContext(R3dContext handle);
// The live context in a slot of the table, or null.
Context *ContextInSlot(uint32_t slot);
// Enters a context in the table: its handle, or 0 when the table is full.
R3dContext InsertContext(Context *context);
// Takes the context of a live handle out of the table.
void RemoveContext(R3dContext handle);

} // namespace r3d
