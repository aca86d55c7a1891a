// Context creation over a device context or off-screen, deletion, the
// switch between single and double buffering, and the choice of threads.
#include "context_lifecycle.h"

#include <stdlib.h>

#include "context.h"
#include "offscreen.h"
#include "queue/context_scene.h"
#include "threads/thread_policy.h"
#include "threads/worker_pool.h"
#include "r3d.h"
#include "settings/platform_settings.h"

namespace r3d {
namespace {

// Builds a context from its buffers, default state and table slot, and takes it apart again.
// Creation allocates everything first, enters the context in the table, then fills in state and
// threads; deletion flushes, leaves the table and frees. The thread choice decides whether a
// context has a scene to record into or draws at once. Work that replaces the scene or hands out
// pixels flushes first, so recorded drawing is not lost.
uint32_t *NewColourBuffer(size_t pixelCount) {
    return static_cast<uint32_t *>(calloc(pixelCount, sizeof(uint32_t)));
}

void FreeBuffers(Context *context) {
    free(context->drawBuffer);
    free(context->shownBuffer);
    free(context->depthBuffer);
}

// The viewport starts as the whole frame and all state bits are off, so a new context draws
// unclipped until a bit is switched on.
RenderState DefaultState(int32_t width, int32_t height, uint32_t option) {
    RenderState state{};
    state.bits = 0;
    state.bufferOption = option;
    state.depthFunction = R3dDepthLessEqual;
    state.sourceBlend = R3dBlendSourceAlpha;
    state.destinationBlend = R3dBlendInverseSourceAlpha;
    state.drawColour = 0xFFFFFFFFu;  // opaque white
    state.clearColour = 0xFF000000u; // opaque black
    state.alphaReference = 0;
    state.texture = 0;
    state.viewportLeft = 0;
    state.viewportTop = 0;
    state.viewportRight = width;
    state.viewportBottom = height;
    return state;
}

} // namespace

R3dContext CreateContext(HDC deviceContext, int32_t width, int32_t height, int32_t option) {
    // Bounding both sides here, before anything is allocated, also keeps the pixel count and the
    // buffer sizes derived from it in range.
    if (width <= 0 || height <= 0 || width > R3dMaxFrameSide || height > R3dMaxFrameSide) return 0;
    if (option != R3dDoubleBuffered && option != R3dSingleBuffered) return 0;
    // Zeroed memory matters: scene and workers must be null and presentCount 0 before
    // SetContextThreads flushes and deletes through them below.
    Context *context = static_cast<Context *>(calloc(1, sizeof(Context)));
    if (context == nullptr) return 0;
    size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    context->width = width;
    context->height = height;
    context->deviceContext = deviceContext;
    context->drawBuffer = NewColourBuffer(pixelCount);
    context->shownBuffer = option == R3dDoubleBuffered ? NewColourBuffer(pixelCount) : nullptr;
    context->depthBuffer = static_cast<float *>(malloc(pixelCount * sizeof(float)));
    R3dContext handle = 0;
    // The table is entered only once every needed buffer exists, so a failed allocation and a full
    // table both leave handle at 0 and share one clean-up, where free accepts the null buffers.
    if (context->drawBuffer != nullptr && context->depthBuffer != nullptr &&
        (option == R3dSingleBuffered || context->shownBuffer != nullptr))
        handle = InsertContext(context);
    if (handle == 0) {
        FreeBuffers(context);
        free(context);
        return 0;
    }
    // malloc leaves the depths undefined; 1.0 is the farthest, so the first drawing at any depth
    // in range passes the less-or-equal test.
    for (size_t i = 0; i < pixelCount; ++i)
        context->depthBuffer[i] = 1.0f;
    context->state = DefaultState(width, height, static_cast<uint32_t>(option));
    // Handles 1 and 65 both give slot 0, handle 2 gives slot 1.
    context->slot = (handle - 1) % 64;
    context->threads = 1;
    context->frameLimit = FrameLimitSetting();
    // Threads give the same pixels as one; without the memory for them the
    // context draws on one thread.
    SetContextThreads(*context, FrameThreadsForFrame(width, height));
    return handle;
}

int32_t DeleteContext(R3dContext handle) {
    Context *context = FindContext(handle);
    if (context == nullptr) return R3dErrorContext;
    // Recorded drawing still needs the buffers and the scene, so it runs before anything is
    // released. The handle then leaves the table ahead of the frees, so no lookup can return a
    // freed context.
    FlushContext(*context);
    RemoveContext(handle);
    DeleteWorkerPool(context->workers);
    DeleteScene(context->scene);
    FreeBuffers(context);
    free(context);
    return R3dOk;
}

// Only the shown buffer comes or goes; the draw buffer keeps its pixels. When the allocation fails
// the old option stays in force, and asking for the current option changes no buffer.
int32_t SetBufferOption(Context &context, uint32_t option) {
    if (option != R3dDoubleBuffered && option != R3dSingleBuffered) return R3dErrorArgument;
    if (option == R3dDoubleBuffered && context.shownBuffer == nullptr) {
        size_t pixelCount =
            static_cast<size_t>(context.width) * static_cast<size_t>(context.height);
        context.shownBuffer = NewColourBuffer(pixelCount);
        if (context.shownBuffer == nullptr) return R3dErrorMemory;
    } else if (option == R3dSingleBuffered && context.shownBuffer != nullptr) {
        free(context.shownBuffer);
        context.shownBuffer = nullptr;
    }
    context.state.bufferOption = option;
    return R3dOk;
}

bool SetContextThreads(Context &context, int32_t threads) {
    FlushContext(context);
    DeleteWorkerPool(context.workers);
    context.workers = nullptr;
    DeleteScene(context.scene);
    context.scene = nullptr;
    // This is the complete one-thread state, set before a scene is tried, so a failed NewScene
    // leaves a context that still draws.
    context.threads = 1;
    if (threads <= 1) return true;
    context.scene = NewScene();
    if (context.scene == nullptr) return false;
    context.threads = threads > kMaxFrameThreads ? kMaxFrameThreads : threads;
    return true;
}

bool SetRenderThreads(R3dContext handle, int32_t threads) {
    Context *context = FindContext(handle);
    if (context == nullptr || !SetContextThreads(*context, threads)) return false;
    // Starts the workers now instead of at the first flush, so the caller learns at once whether
    // they could be started.
    return threads <= 1 || StartContextThreads(*context);
}

R3dContext CreateOffscreenContext(int32_t width, int32_t height, int32_t option) {
    return CreateContext(nullptr, width, height, option);
}

uint32_t PresentCount(R3dContext handle) {
    Context *context = FindContext(handle);
    return context != nullptr ? context->presentCount : 0;
}

const uint32_t *ShownFrame(R3dContext handle) {
    Context *context = FindContext(handle);
    if (context == nullptr) return nullptr;
    // Without this the draw buffer, returned when there is no shown buffer, could lack drawing
    // still recorded. The pointer stays owned by the context and ends with its buffer.
    FlushContext(*context);
    return context->shownBuffer != nullptr ? context->shownBuffer : context->drawBuffer;
}

} // namespace r3d
