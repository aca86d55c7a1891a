// The library's exported calls: each finds its context by handle (an
// unknown, deleted or 0 handle does nothing and reports R3dErrorContext),
// does its work, then records itself when tracing is on (trace.h). The calls
// whose meaning depends on the pixels first draw what a context has recorded
// (context_scene.h): swaps, read-backs, and texture loads and frees (for
// the contexts whose queues read the texture); deletion does so itself.
#include "context.h"
#include "context_lifecycle.h"
#include "frame_access.h"
#include "capture/trace.h"
#include "geometry/primitive.h"
#include "pixels/bitmap.h"
#include "pixels/clear.h"
#include "pixels/texture.h"
#include "queue/context_scene.h"
#include "state/state_codes.h"
#include "present.h"
#include "r3d.h"
#include "winsys.h"

using namespace r3d;

extern "C" {

// The frame size comes from the client area of the window behind the device context, so a client
// rectangle of 640 by 480 gives a 640 by 480 context. With a null device context, no window behind
// it, or a failed GetClientRect, CreateContext is not called and the result is 0.
R3D_API R3dContext R3dCreateRC(HDC deviceContext, int32_t option) {
    R3dContext handle = 0;
    HWND window = deviceContext != nullptr ? WindowFromDC(deviceContext) : nullptr;
    RECT client;
    if (window != nullptr && GetClientRect(window, &client))
        handle = CreateContext(deviceContext, client.right - client.left,
                               client.bottom - client.top, option);
    // Tracing comes after the work because the record holds the result. The test of gOn is also a
    // precondition: the trace functions use the capture without checking it, and it exists only
    // while gOn is set.
    if (trace::gOn) [[unlikely]]
        trace::CreateRc(deviceContext, option, handle);
    return handle;
}

R3D_API int32_t R3dDeleteRC(R3dContext context) {
    int32_t result = DeleteContext(context);
    if (trace::gOn) [[unlikely]]
        trace::DeleteRc(context, result);
    return result;
}

R3D_API int32_t R3dSetState(R3dContext context, uint16_t code, uint32_t value) {
    Context *found = FindContext(context);
    int32_t result = found != nullptr ? SetState(*found, code, value) : R3dErrorContext;
    if (trace::gOn) [[unlikely]]
        trace::SetState(context, code, value, result);
    return result;
}

R3D_API uint32_t R3dGetState(R3dContext context, int32_t which) {
    Context *found = FindContext(context);
    // An unknown handle reads as 0 here, not as R3dErrorContext.
    uint32_t result = found != nullptr ? GetState(*found, which) : 0;
    if (trace::gOn) [[unlikely]]
        trace::GetState(context, which, result);
    return result;
}

// With tracing on, the vertex array may be read a second time after the draw, so it must stay
// readable until this call returns.
R3D_API int32_t R3dPrimitive(R3dContext context, int32_t primitive, int32_t format, uint16_t count,
                             int32_t stride, const void *vertices) {
    Context *found = FindContext(context);
    int32_t result = found != nullptr
                         ? DrawPrimitive(*found, primitive, format, count, stride, vertices)
                         : R3dErrorContext;
    if (trace::gOn) [[unlikely]]
        trace::Primitive(context, primitive, format, count, stride, vertices, result);
    return result;
}

// The reserved arguments reach only the trace. DrawBitmap checks the rest: a 1-bit bitmap 10
// pixels wide needs rowBytes of at least (10 + 7) / 8 = 2.
R3D_API int32_t R3dBitmap(R3dContext context, int32_t reserved0, int32_t bitsPerPixel,
                          uint16_t width, uint16_t height, int32_t rowBytes, int32_t reserved1,
                          int32_t reserved2, int32_t x, int32_t y, int32_t reserved3,
                          const void *bits) {
    Context *found = FindContext(context);
    int32_t result = found != nullptr
                         ? DrawBitmap(*found, bitsPerPixel, width, height, rowBytes, x, y, bits)
                         : R3dErrorContext;
    if (trace::gOn) [[unlikely]]
        trace::Bitmap(context, reserved0, bitsPerPixel, width, height, rowBytes, reserved1,
                      reserved2, x, y, reserved3, bits, result);
    return result;
}

R3D_API int32_t R3dClearBuffers(R3dContext context, int32_t mask) {
    Context *found = FindContext(context);
    int32_t result = found != nullptr ? ClearBuffers(*found, mask) : R3dErrorContext;
    if (trace::gOn) [[unlikely]]
        trace::ClearBuffers(context, mask, result);
    return result;
}

R3D_API int32_t R3dSwapBuffers(R3dContext context, int32_t which) {
    Context *found = FindContext(context);
    // The flush must come before the swap, which presents drawBuffer and then, when
    // double-buffered, exchanges the two pointers. Work still queued would miss this frame.
    if (found != nullptr) FlushContext(*found);
    int32_t result = found != nullptr ? SwapBuffers(*found) : R3dErrorContext;
    // The trace hashes shownBuffer when there is one, which holds the presented frame only once
    // the buffers have changed places.
    if (trace::gOn) [[unlikely]]
        trace::SwapBuffers(context, which, result);
    return result;
}

R3D_API int32_t R3dGetBuffers(R3dContext context, FrameBufferInfo *info, int32_t what,
                              int32_t flags) {
    Context *found = FindContext(context);
    // GetBuffers hands out a pointer to the drawing buffer itself, not a copy, so recorded drawing
    // has to be in it first.
    if (found != nullptr) FlushContext(*found);
    // Success is 1 and failure 0, including an unknown handle, unlike the calls that return R3dOk.
    int32_t result = found != nullptr ? GetBuffers(*found, info, what, flags) : 0;
    if (trace::gOn) [[unlikely]]
        trace::GetBuffers(context, info, what, flags, result);
    return result;
}

R3D_API R3dTexture R3dNewTexture(R3dContext context, int32_t reserved, int32_t bitsPerPixel,
                                 int32_t width, int32_t height) {
    // The context only has to exist: NewTexture is not told which one asked, so the texture handle
    // is not tied to it here.
    R3dTexture texture =
        FindContext(context) != nullptr ? NewTexture(bitsPerPixel, width, height) : 0;
    if (trace::gOn) [[unlikely]]
        trace::NewTexture(context, reserved, bitsPerPixel, width, height, texture);
    return texture;
}

R3D_API int32_t R3dLoadTexture(R3dContext context, int32_t sourceBits, int32_t textureBits,
                               int32_t reserved0, int32_t width, int32_t height, int32_t pitch,
                               R3dTexture texture, int32_t reserved1, const void *pixels) {
    // Primitives already queued must be drawn with the old texels, in whichever context they wait,
    // before the load replaces them.
    if (FindContext(context) != nullptr) FlushContextsUsingTexture(texture);
    int32_t result =
        FindContext(context) != nullptr
            ? r3d::LoadTexture(texture, sourceBits, textureBits, width, height, pitch, pixels)
            : R3dErrorContext;
    if (trace::gOn) [[unlikely]]
        trace::LoadTexture(context, sourceBits, textureBits, reserved0, width, height, pitch,
                           texture, reserved1, pixels, result);
    return result;
}

R3D_API int32_t R3dFreeTexture(R3dContext context, R3dTexture texture) {
    // Queued drawing that reads the texture is finished before FreeTexture takes it away;
    // reversing the two would leave queues naming a freed texture.
    if (FindContext(context) != nullptr) FlushContextsUsingTexture(texture);
    int32_t result = FindContext(context) != nullptr ? FreeTexture(texture) : R3dErrorContext;
    if (trace::gOn) [[unlikely]]
        trace::FreeTexture(context, texture, result);
    return result;
}

} // extern "C"
