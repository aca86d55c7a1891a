// Frame read-back (R3dGetBuffers): the drawing buffer described in a
// FrameBufferInfo.
#pragma once

#include <stdint.h>

#include "r3d.h"

namespace r3d {

struct Context;

int32_t GetBuffers(const Context &context, FrameBufferInfo *info, int32_t what, int32_t flags);

} // namespace r3d
