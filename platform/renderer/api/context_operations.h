// The calls that act on one context once its handle is found: state,
// bitmaps, clears, presentation and frame access. Each lives in the file
// named for it.
#pragma once

#include <stdint.h>

#include "context.h"

namespace r3d {

int32_t SetState(Context &context, uint16_t code, uint32_t value); // render_state.cpp
uint32_t GetState(const Context &context, int32_t which);          // render_state.cpp
int32_t DrawBitmap(Context &context, int32_t bitsPerPixel, uint32_t width, uint32_t height,
                   int32_t rowBytes, int32_t x, int32_t y, const void *bits); // bitmap.cpp
int32_t ClearBuffers(Context &context, int32_t mask);                         // clear.cpp
int32_t SwapBuffers(Context &context);                                        // present.cpp
int32_t GetBuffers(const Context &context, FrameBufferInfo *info, int32_t what,
                   int32_t flags); // frame_access.cpp

// R3dClearBuffers masks and the R3dGetBuffers selection.
constexpr int32_t kClearColour = 1;
constexpr int32_t kClearDepth = 4;
constexpr int32_t kDrawingColourBuffer = 128;

} // namespace r3d
