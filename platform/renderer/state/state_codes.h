// The state calls on one context: R3dSetState's codes and bits, and the two
// words of R3dGetState.
#pragma once

#include <stdint.h>

namespace r3d {

struct Context;

int32_t SetState(Context &context, uint16_t code, uint32_t value);
uint32_t GetState(const Context &context, int32_t which);

} // namespace r3d
