// Buffer clears by mask within the drawing rectangle (R3dClearBuffers).
#pragma once

#include <stdint.h>

namespace r3d {

struct Context;

int32_t ClearBuffers(Context &context, int32_t mask);

} // namespace r3d
