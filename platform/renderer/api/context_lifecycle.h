// Making and deleting contexts, the switch between one and two colour
// buffers, and the number of threads a context draws with.
#pragma once

#include <stdint.h>

#include "r3d.h"
#include "winsys.h"

namespace r3d {

struct Context;

// A context of width x height pixels presenting to deviceContext (may be
// null); 0 for a bad size or option, a full table or no memory.
R3dContext CreateContext(HDC deviceContext, int32_t width, int32_t height, int32_t option);
int32_t DeleteContext(R3dContext handle);
// Code 3: switches between one and two colour buffers.
int32_t SetBufferOption(Context &context, uint32_t option);

// Draws with threads from now on (1: one thread, drawing at once), after
// drawing what is recorded. The workers start at the first flush that needs
// them; false when the scene cannot be made (the context then draws at
// once on one thread).
bool SetContextThreads(Context &context, int32_t threads);

} // namespace r3d
