// The frame limiter (R3D_FRAME_LIMIT, docs/settings.md): a context that
// presents to a window with a limit of N swaps a second waits, before a
// swap, until 1/N s have passed since its last one. Off-screen contexts
// and contexts without a limit never wait.
#pragma once

namespace r3d {

struct Context;

void PaceSwap(Context &context);

} // namespace r3d
