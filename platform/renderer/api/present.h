// Presentation of a context's frame to its device context (R3dSwapBuffers).
#pragma once

#include <stdint.h>

namespace r3d {

struct Context;

int32_t SwapBuffers(Context &context);

} // namespace r3d
