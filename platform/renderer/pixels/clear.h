// Buffer clears by mask within the drawing rectangle (R3dClearBuffers).
#pragma once

#include <stdint.h>

namespace r3d {

struct Context;

// R3dClearBuffers masks.
constexpr int32_t kClearColour = 1;
constexpr int32_t kClearDepth = 4;

int32_t ClearBuffers(Context &context, int32_t mask);

} // namespace r3d
