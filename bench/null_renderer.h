// The null rendering library of the benchmarks: every R3d* call only returns.
// A trace, off while timing, lets a benchmark prove that two call sequences
// (the driver's and the floor's) are the same calls with the same arguments
// and the same vertex and bitmap bytes.
#pragma once

#include <stdint.h>

#if defined(R3D_BUILD)
#define NULL_RENDERER_API __attribute__((visibility("default")))
#else
#define NULL_RENDERER_API
#endif

// One traced call: which function, its integer arguments, and a digest of
// the bytes its vertex or bitmap pointer covers (pointers themselves differ
// between the two sides and are not compared).
struct NullCall {
    int32_t function; // NullFunction
    int32_t args[11];
    uint64_t bytesDigest;
};

enum NullFunction : int32_t {
    NullSetState = 1,
    NullGetState,
    NullPrimitive,
    NullBitmap,
    NullClearBuffers,
    NullSwapBuffers,
    NullOther,
};

inline constexpr int32_t NullTraceCapacity = 1024;

struct NullTrace {
    int32_t count; // calls seen; only the first NullTraceCapacity are kept
    NullCall calls[NullTraceCapacity];
};

extern "C" {
// Starts a fresh trace into trace, or stops tracing with null.
NULL_RENDERER_API void NullRendererTrace(NullTrace *trace);
// The words R3dGetState answers for codes 1 and 2 (the second is the
// complement of the first, as the real library answers).
NULL_RENDERER_API uint32_t NullRendererEnabledBits(void);
}
