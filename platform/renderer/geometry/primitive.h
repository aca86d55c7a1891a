// R3dPrimitive behind the handle check: the vertex count and array checks
// and the choice of the per-pixel stage once per call; the primitives
// themselves are assembled in primitive_assembly.h.
#pragma once

#include <stdint.h>

namespace r3d {

struct Context;

int32_t DrawPrimitive(Context &context, int32_t primitive, int32_t format, uint32_t count,
                      int32_t stride, const void *vertices);

// Whether the count suits the primitive (a known one).
bool CountFits(int32_t primitive, uint32_t count);

} // namespace r3d
