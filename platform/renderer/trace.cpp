// The call trace's capture. R3D_TRACE is read when the library is loaded; a
// file that cannot be opened, or that is not a regular file (a FIFO would
// block the program, then kill it with SIGPIPE), costs one line on standard
// error and the program runs untraced. The file is made fresh for every run. Contexts the
// trace has not seen made (off-screen ones, or any open before
// ReloadTraceSetting) are described whole after the first call that names
// them, so that a replay can start from them.
#include "trace.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "context.h"
#include "offscreen.h"
#include "platform/trace/trace_output.h"
#include "platform/trace/trace_writer.h"
#include "r3d_result.h"
#include "trace_snapshot.h"
#include "vertex_fetch.h"

namespace r3d::trace {

bool gOn = false;

namespace {

namespace tf = r3d::tracefile;

struct Capture {
    tf::TraceWriter writer;
    std::vector<R3dContext> seen; // contexts the trace holds the making or the picture of
};

Capture *gCapture = nullptr;
bool gExitHookSet = false;

void SayWriteFailed() {
    fprintf(stderr, "3dr32: R3D_TRACE: writing the trace failed; tracing stops here\n");
}

void Stop() {
    if (gCapture == nullptr) return;
    gOn = false;
    // A write that failed earlier has had its line; the last flush and the
    // close failing is said here, at the end.
    bool failedBefore = gCapture->writer.failed;
    if (!tf::EndTrace(gCapture->writer) && !failedBefore) SayWriteFailed();
    delete gCapture;
    gCapture = nullptr;
}

void Start() {
    const char *path = getenv("R3D_TRACE");
    if (path == nullptr || path[0] == '\0') return;
    char why[512];
    FILE *file = tf::OpenTraceOutput(path, why, sizeof why);
    if (file == nullptr) {
        fprintf(stderr, "3dr32: R3D_TRACE: %s; running untraced\n", why);
        return;
    }
    gCapture = new Capture;
    if (!tf::BeginTrace(gCapture->writer, file)) {
        fprintf(stderr, "3dr32: R3D_TRACE: cannot write %s; running untraced\n", path);
        fclose(file);
        gCapture->writer.file = nullptr;
        delete gCapture;
        gCapture = nullptr;
        return;
    }
    if (!gExitHookSet) {
        atexit(Stop);
        gExitHookSet = true;
    }
    gOn = true;
}

// Read when the library is loaded, before any call can be made.
struct StartAtLoad {
    StartAtLoad() { Start(); }
} gStartAtLoad;

bool Seen(R3dContext context) {
    const std::vector<R3dContext> &seen = gCapture->seen;
    return std::find(seen.begin(), seen.end(), context) != seen.end();
}

void Forget(R3dContext context) {
    std::vector<R3dContext> &seen = gCapture->seen;
    seen.erase(std::remove(seen.begin(), seen.end(), context), seen.end());
}

// Writes a call, then the picture of its context when the trace has not
// seen it before; at a frame mark the file gets everything so far.
void Record(const tf::Call &call, R3dContext context) {
    tf::TraceWriter &writer = gCapture->writer;
    tf::WriteCall(writer, call);
    if (context != 0 && !Seen(context) && FindContext(context) != nullptr) {
        WriteContextSeen(writer, context, *FindContext(context));
        gCapture->seen.push_back(context);
    }
    if (tf::IsFrameMark(call)) tf::FlushTrace(writer);
    if (writer.failed) {
        SayWriteFailed();
        Stop(); // gCapture is gone: nothing after Record may use it
    }
}

tf::Call MakeCall(tf::CallKind kind) {
    tf::Call call{};
    call.kind = kind;
    return call;
}

int64_t Address(const void *pointer) {
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer));
}

uint64_t FrameHash(const Context &context, const uint32_t *pixels) {
    return tf::HashBytes(pixels, static_cast<size_t>(context.width) *
                                     static_cast<size_t>(context.height) * sizeof(uint32_t));
}

} // namespace

void CreateRc(const void *deviceContext, int32_t option, R3dContext result) {
    namespace f = tf::create_rc;
    tf::Call call = MakeCall(tf::CallKind::CreateRC);
    call.values[f::kDeviceContext] = Address(deviceContext);
    call.values[f::kOption] = option;
    if (const Context *made = FindContext(result)) {
        call.values[f::kWidth] = made->width;
        call.values[f::kHeight] = made->height;
        gCapture->seen.push_back(result);
    }
    call.values[f::kResult] = result;
    Record(call, 0);
}

void DeleteRc(R3dContext context, int32_t result) {
    namespace f = tf::delete_rc;
    tf::Call call = MakeCall(tf::CallKind::DeleteRC);
    call.values[f::kContext] = context;
    call.values[f::kResult] = result;
    // Before the record: a write failing there ends the capture.
    if (result == R3dOk) Forget(context);
    Record(call, 0);
}

void SetState(R3dContext context, uint16_t code, uint32_t value, int32_t result) {
    namespace f = tf::set_state;
    tf::Call call = MakeCall(tf::CallKind::SetState);
    call.values[f::kContext] = context;
    call.values[f::kCode] = code;
    call.values[f::kValue] = value;
    call.values[f::kResult] = result;
    Record(call, context);
}

void GetState(R3dContext context, int32_t which, uint32_t result) {
    namespace f = tf::get_state;
    tf::Call call = MakeCall(tf::CallKind::GetState);
    call.values[f::kContext] = context;
    call.values[f::kWhich] = which;
    call.values[f::kResult] = result;
    Record(call, context);
}

void Primitive(R3dContext context, int32_t primitive, int32_t format, uint32_t count,
               int32_t stride, const void *vertices, int32_t result) {
    namespace f = tf::primitive;
    tf::Call call = MakeCall(tf::CallKind::Primitive);
    call.values[f::kContext] = context;
    call.values[f::kPrimitive] = primitive;
    call.values[f::kFormat] = format;
    call.values[f::kCount] = count;
    call.values[f::kStride] = stride;
    call.values[f::kVertices] = Address(vertices);
    call.values[f::kResult] = result;
    // Only an array the call has read (drawn, or checked and refused for a
    // value) is read again here.
    const VertexFormat *vertexFormat = FindVertexFormat(format);
    if (vertexFormat != nullptr && (result == R3dOk || result == R3dErrorVertex))
        call.values[f::kData] =
            tf::WriteBlob(gCapture->writer, vertices, static_cast<size_t>(stride),
                          static_cast<size_t>(vertexFormat->size), count);
    Record(call, context);
}

void Bitmap(R3dContext context, int32_t reserved0, int32_t bitsPerPixel, uint32_t width,
            uint32_t height, int32_t rowBytes, int32_t reserved1, int32_t reserved2, int32_t x,
            int32_t y, int32_t reserved3, const void *bits, int32_t result) {
    namespace f = tf::bitmap;
    tf::Call call = MakeCall(tf::CallKind::Bitmap);
    int64_t *v = call.values;
    v[f::kContext] = context;
    v[f::kReserved0] = reserved0;
    v[f::kBitsPerPixel] = bitsPerPixel;
    v[f::kWidth] = width;
    v[f::kHeight] = height;
    v[f::kRowBytes] = rowBytes;
    v[f::kReserved1] = reserved1;
    v[f::kReserved2] = reserved2;
    v[f::kX] = x;
    v[f::kY] = y;
    v[f::kReserved3] = reserved3;
    v[f::kBits] = Address(bits);
    v[f::kResult] = result;
    int64_t used = bitsPerPixel == 1 ? (int64_t{width} + 7) / 8 : int64_t{width} * 4;
    if (result == R3dOk && (bitsPerPixel == 1 || bitsPerPixel == 32) && bits != nullptr &&
        width > 0 && height > 0 && rowBytes >= used)
        v[f::kData] = tf::WriteBlob(gCapture->writer, bits, static_cast<size_t>(rowBytes),
                                    static_cast<size_t>(used), height);
    Record(call, context);
}

void ClearBuffers(R3dContext context, int32_t mask, int32_t result) {
    namespace f = tf::clear_buffers;
    tf::Call call = MakeCall(tf::CallKind::ClearBuffers);
    call.values[f::kContext] = context;
    call.values[f::kMask] = mask;
    call.values[f::kResult] = result;
    Record(call, context);
}

void SwapBuffers(R3dContext context, int32_t which, int32_t result) {
    namespace f = tf::swap_buffers;
    tf::Call call = MakeCall(tf::CallKind::SwapBuffers);
    call.values[f::kContext] = context;
    call.values[f::kWhich] = which;
    call.values[f::kResult] = result;
    if (const Context *found = FindContext(context)) {
        // The frame just presented: the buffer the swap handed to the window.
        const uint32_t *shown =
            found->shownBuffer != nullptr ? found->shownBuffer : found->drawBuffer;
        call.values[f::kWidth] = found->width;
        call.values[f::kHeight] = found->height;
        call.values[f::kFrame] = static_cast<int64_t>(FrameHash(*found, shown));
    }
    Record(call, context);
}

void GetBuffers(R3dContext context, const FrameBufferInfo *info, int32_t what, int32_t flags,
                int32_t result) {
    namespace f = tf::get_buffers;
    tf::Call call = MakeCall(tf::CallKind::GetBuffers);
    int64_t *v = call.values;
    v[f::kContext] = context;
    v[f::kInfo] = Address(info);
    v[f::kWhat] = what;
    v[f::kFlags] = flags;
    v[f::kResult] = result;
    const Context *found = FindContext(context);
    if (result != 0 && found != nullptr) {
        v[f::kWidth] = info->width;
        v[f::kHeight] = info->height;
        v[f::kBitsPerPixel] = info->bitsPerPixel;
        v[f::kPitch] = info->pitch;
        v[f::kFrame] =
            static_cast<int64_t>(FrameHash(*found, static_cast<const uint32_t *>(info->pixels)));
    }
    Record(call, context);
}

void NewTexture(R3dContext context, int32_t reserved, int32_t bitsPerPixel, int32_t width,
                int32_t height, R3dTexture result) {
    namespace f = tf::new_texture;
    tf::Call call = MakeCall(tf::CallKind::NewTexture);
    call.values[f::kContext] = context;
    call.values[f::kReserved] = reserved;
    call.values[f::kBitsPerPixel] = bitsPerPixel;
    call.values[f::kWidth] = width;
    call.values[f::kHeight] = height;
    call.values[f::kResult] = result;
    Record(call, context);
}

void LoadTexture(R3dContext context, int32_t sourceBits, int32_t textureBits, int32_t reserved0,
                 int32_t width, int32_t height, int32_t pitch, R3dTexture texture,
                 int32_t reserved1, const void *pixels, int32_t result) {
    namespace f = tf::load_texture;
    tf::Call call = MakeCall(tf::CallKind::LoadTexture);
    int64_t *v = call.values;
    v[f::kContext] = context;
    v[f::kSourceBits] = sourceBits;
    v[f::kTextureBits] = textureBits;
    v[f::kReserved0] = reserved0;
    v[f::kWidth] = width;
    v[f::kHeight] = height;
    v[f::kPitch] = pitch;
    v[f::kTexture] = texture;
    v[f::kReserved1] = reserved1;
    v[f::kPixels] = Address(pixels);
    v[f::kResult] = result;
    if (result == R3dOk)
        v[f::kData] = tf::WriteBlob(gCapture->writer, pixels, static_cast<size_t>(pitch),
                                    static_cast<size_t>(width) * 4, static_cast<size_t>(height));
    Record(call, context);
}

void FreeTexture(R3dContext context, R3dTexture texture, int32_t result) {
    namespace f = tf::free_texture;
    tf::Call call = MakeCall(tf::CallKind::FreeTexture);
    call.values[f::kContext] = context;
    call.values[f::kTexture] = texture;
    call.values[f::kResult] = result;
    Record(call, context);
}

} // namespace r3d::trace

namespace r3d {

void ReloadTraceSetting() {
    trace::Stop();
    trace::Start();
}

} // namespace r3d
