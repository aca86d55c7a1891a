// The null rendering library: the R3d* calls the driver makes, each doing
// nothing but return (and, while a benchmark checks a floor, note itself in
// the trace). Built as a shared library so the driver and the floor reach it
// through the same dynamic calls a real library would take.
#include "null_renderer.h"

#include <string.h>

#include "r3d.h"

namespace {

// Borrowed from the caller, so the trace must stay alive until another call replaces it or null
// clears it. Null means tracing is off, and a traced entry point then costs one pointer test.
NullTrace *gTrace = nullptr;

// The bits a freshly set-up context has on: perspective, viewport clipping,
// alpha test, and bit 8 (depth) as a solid render mode leaves it.
constexpr uint32_t kEnabledBits = 0x100 | 0x400000 | 0x4000 | 0x8;
constexpr R3dContext kContext = 1;
// Every texture gets this same handle, so handles cannot tell two textures apart.
constexpr R3dTexture kTexture = 7;

// Byte order matters to the result. A length of zero gives the starting constant, not 0, so an
// empty range still differs from a null pointer, which Note records as 0.
uint64_t Digest(const void *bytes, uint32_t length) {
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    const auto *p = static_cast<const uint8_t *>(bytes);
    for (uint32_t i = 0; i < length; ++i)
        hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

// Callers test gTrace first, since it is dereferenced here unchecked. argCount may be at most 11,
// the size of NullCall::args, and bytes, if not null, must be readable for length bytes.
void Note(NullFunction function, const int32_t *args, int32_t argCount, const void *bytes,
          uint32_t length) {
    // The count rises even when the record is dropped: the 1025th call gets index 1024 and is not
    // stored, yet count becomes 1025, which shows that the trace overflowed.
    int32_t index = gTrace->count++;
    if (index >= NullTraceCapacity) return;
    NullCall &call = gTrace->calls[index];
    // Starting a trace resets only its count, so a slot may hold an older record. Clearing it
    // leaves unused arguments at zero: R3dSetState fills three, and args[3] to args[10] stay 0.
    memset(&call, 0, sizeof call);
    call.function = function;
    memcpy(call.args, args, sizeof(int32_t) * static_cast<size_t>(argCount));
    call.bytesDigest = bytes != nullptr ? Digest(bytes, length) : 0;
}

} // namespace

extern "C" {

NULL_RENDERER_API void NullRendererTrace(NullTrace *trace) {
    gTrace = trace;
    if (trace != nullptr) trace->count = 0;
}

NULL_RENDERER_API uint32_t NullRendererEnabledBits(void) { return kEnabledBits; }

R3D_API R3dContext R3dCreateRC(struct HDC__ *, int32_t) { return kContext; }
R3D_API int32_t R3dDeleteRC(R3dContext) { return 0; }

R3D_API int32_t R3dSetState(R3dContext context, uint16_t code, uint32_t value) {
    if (gTrace != nullptr) {
        const int32_t args[] = {static_cast<int32_t>(context), code, static_cast<int32_t>(value)};
        Note(NullSetState, args, 3, nullptr, 0);
    }
    return 0;
}

R3D_API uint32_t R3dGetState(R3dContext context, int32_t which) {
    if (gTrace != nullptr) {
        const int32_t args[] = {static_cast<int32_t>(context), which};
        Note(NullGetState, args, 2, nullptr, 0);
    }
    // The answer is constant, whatever R3dSetState was given: 0x00404108 for 1, and 0xFFBFBEF7 for
    // any other code.
    return which == 1 ? kEnabledBits : ~kEnabledBits;
}

R3D_API int32_t R3dPrimitive(R3dContext context, int32_t primitive, int32_t format, uint16_t count,
                             int32_t stride, const void *vertices) {
    if (gTrace != nullptr) {
        const int32_t args[] = {static_cast<int32_t>(context), primitive, format, count, stride};
        // The digest covers whole strides, including any gaps between vertex fields: 4 vertices of
        // stride 32 give 128 bytes.
        uint32_t length = static_cast<uint32_t>(count) * static_cast<uint32_t>(stride);
        Note(NullPrimitive, args, 5, vertices, length);
    }
    return 0;
}

R3D_API int32_t R3dBitmap(R3dContext context, int32_t reserved0, int32_t bitsPerPixel,
                          uint16_t width, uint16_t height, int32_t rowBytes, int32_t reserved1,
                          int32_t reserved2, int32_t x, int32_t y, int32_t reserved3,
                          const void *bits) {
    if (gTrace != nullptr) {
        // These eleven values fill NullCall::args completely; another one would need a larger
        // array there.
        const int32_t args[] = {static_cast<int32_t>(context),
                                reserved0,
                                bitsPerPixel,
                                width,
                                height,
                                rowBytes,
                                reserved1,
                                reserved2,
                                x,
                                y,
                                reserved3};
        // Row padding counts too: 12 rows of 2 bytes digest 24 bytes, whatever the width.
        uint32_t length = static_cast<uint32_t>(rowBytes) * height;
        Note(NullBitmap, args, 11, bits, length);
    }
    return 0;
}

R3D_API int32_t R3dClearBuffers(R3dContext context, int32_t mask) {
    if (gTrace != nullptr) {
        const int32_t args[] = {static_cast<int32_t>(context), mask};
        Note(NullClearBuffers, args, 2, nullptr, 0);
    }
    return 0;
}

R3D_API int32_t R3dSwapBuffers(R3dContext context, int32_t which) {
    if (gTrace != nullptr) {
        const int32_t args[] = {static_cast<int32_t>(context), which};
        Note(NullSwapBuffers, args, 2, nullptr, 0);
    }
    return 0;
}

// The info structure is left untouched, so the caller sees whatever it held before.
R3D_API int32_t R3dGetBuffers(R3dContext, FrameBufferInfo *, int32_t, int32_t) { return 0; }

R3D_API R3dTexture R3dNewTexture(R3dContext, int32_t, int32_t, int32_t, int32_t) {
    return kTexture;
}

// Texture calls leave no trace record, and the pixels are never read.
R3D_API int32_t R3dLoadTexture(R3dContext, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               R3dTexture, int32_t, const void *) {
    return 0;
}

R3D_API int32_t R3dFreeTexture(R3dContext, R3dTexture) { return 0; }

} // extern "C"
