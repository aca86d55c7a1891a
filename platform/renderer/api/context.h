// A rendering context: its colour buffers (one, or two when double-buffered),
// its depth buffer, the device context it presents to, and its state. The
// process-wide table of contexts turns handles into contexts.
#pragma once

#include <stdint.h>

#include "r3d.h"
#include "winsys.h"

namespace r3d {

constexpr int32_t kMaxFrameSide = 16384;

// Depth function (code 4): a mask of the outcomes that pass, comparing the
// fragment's depth with the stored one.
enum DepthOutcome : uint32_t {
    kDepthFarther = 1,
    kDepthSame = 2,
    kDepthNearer = 4,
};

// Blend factors (codes 5 and 6).
enum BlendFactor : uint32_t {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSourceColour = 2,
    kBlendInverseSourceColour = 3,
    kBlendSourceAlpha = 4,
    kBlendInverseSourceAlpha = 5,
    kBlendDestinationColour = 6,
    kBlendInverseDestinationColour = 7,
    kBlendFactorCount = 8,
};

struct RenderState {
    uint32_t bits;
    uint32_t bufferOption; // 0 double-buffered, 1 single-buffered
    uint32_t depthFunction;
    uint32_t sourceBlend;
    uint32_t destinationBlend;
    uint32_t drawColour;  // PackedColour
    uint32_t clearColour; // PackedColour
    uint32_t alphaReference;
    R3dTexture texture;
    int32_t viewportLeft, viewportTop, viewportRight, viewportBottom;
};

struct FrameSplit;
struct DeferredQueue;

struct Context {
    int32_t width;
    int32_t height;
    uint32_t *drawBuffer;  // 0x00RRGGBB words, row after row
    uint32_t *shownBuffer; // double-buffered: the frame last presented; else null
    float *depthBuffer;    // 0 nearest, 1 farthest
    HDC deviceContext;     // null for an off-screen context
    uint32_t presentCount;
    RenderState state;
    uint32_t slot;           // in the context table: (handle - 1) % 64
    int32_t threads;         // threads it draws with; above 1 it defers (deferred_queue.h)
    DeferredQueue *deferred; // null on one thread, drawing at once
    FrameSplit *split;       // the workers, started at the first flush that needs them
};

// Pixels x in [left, right), y in [top, bottom).
struct ClipRect {
    int32_t left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

ClipRect FrameRect(const Context &context);
// The frame, narrowed to the viewport rectangle when bit 0x400000 is on and
// the drawing honours it.
ClipRect DrawingRect(const Context &context, bool honoursViewport);

Context *FindContext(R3dContext handle);
// The live context in a slot of the table, or null.
Context *ContextInSlot(uint32_t slot);
// A context of width x height pixels presenting to deviceContext (may be
// null); 0 for a bad size or option, a full table or no memory.
R3dContext CreateContext(HDC deviceContext, int32_t width, int32_t height, int32_t option);
int32_t DeleteContext(R3dContext handle);
// Code 3: switches between one and two colour buffers.
int32_t SetBufferOption(Context &context, uint32_t option);

// Draws with threads from now on (1: one thread, drawing at once), after
// drawing what is queued. The workers start at the first flush that needs
// them; false when the queue cannot be made (the context then draws at
// once on one thread).
bool SetContextThreads(Context &context, int32_t threads);
// Starts the workers of a context that draws over threads, if not yet
// running; false on one thread, or when they cannot start (the context
// then goes on with one thread).
bool StartContextThreads(Context &context);

} // namespace r3d
