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

#include "api/context.h"
#include "geometry/vertex_fetch.h"
#include "offscreen.h"
#include "row_bytes.h"
#include "settings/platform_settings.h"
#include "trace_output.h"
#include "trace_writer.h"
#include "r3d.h"
#include "trace_snapshot.h"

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
    const char *path = r3d::TraceSetting();
    if (path == nullptr) return;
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

int64_t Address(const void *pointer) {
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer));
}

uint64_t FrameHash(const Context &context, const uint32_t *pixels) {
    return tf::HashBytes(pixels, static_cast<size_t>(context.width) *
                                     static_cast<size_t>(context.height) * sizeof(uint32_t));
}

} // namespace

// Each call's record names its fields in the order of the list of calls
// (platform/trace/trace_calls.h); the ones it leaves out are 0.

void CreateRc(const void *deviceContext, int32_t option, R3dContext result) {
    tf::record::CreateRC call{
        .deviceContext = Address(deviceContext), .option = option, .result = result};
    if (const Context *made = FindContext(result)) {
        call.width = made->width;
        call.height = made->height;
        gCapture->seen.push_back(result);
    }
    Record(tf::ToCall(call), 0);
}

void DeleteRc(R3dContext context, int32_t result) {
    // Before the record: a write failing there ends the capture.
    if (result == R3dOk) Forget(context);
    Record(tf::ToCall(tf::record::DeleteRC{.context = context, .result = result}), 0);
}

void SetState(R3dContext context, uint16_t code, uint32_t value, int32_t result) {
    Record(tf::ToCall(tf::record::SetState{
               .context = context, .code = code, .value = value, .result = result}),
           context);
}

void GetState(R3dContext context, int32_t which, uint32_t result) {
    Record(tf::ToCall(tf::record::GetState{.context = context, .which = which, .result = result}),
           context);
}

void Primitive(R3dContext context, int32_t primitive, int32_t format, uint32_t count,
               int32_t stride, const void *vertices, int32_t result) {
    tf::record::Primitive call{.context = context,
                               .primitive = primitive,
                               .format = format,
                               .count = count,
                               .stride = stride,
                               .vertices = Address(vertices),
                               .result = result};
    // Only an array the call has read (drawn, or checked and refused for a
    // value) is read again here.
    const VertexFormat *vertexFormat = FindVertexFormat(format);
    if (vertexFormat != nullptr && (result == R3dOk || result == R3dErrorVertex))
        call.data = tf::WriteBlob(gCapture->writer, vertices, static_cast<size_t>(stride),
                                  static_cast<size_t>(vertexFormat->size), count);
    Record(tf::ToCall(call), context);
}

void Bitmap(R3dContext context, int32_t reserved0, int32_t bitsPerPixel, uint32_t width,
            uint32_t height, int32_t rowBytes, int32_t reserved1, int32_t reserved2, int32_t x,
            int32_t y, int32_t reserved3, const void *bits, int32_t result) {
    tf::record::Bitmap call{.context = context,
                            .reserved0 = reserved0,
                            .bitsPerPixel = bitsPerPixel,
                            .width = width,
                            .height = height,
                            .rowBytes = rowBytes,
                            .reserved1 = reserved1,
                            .reserved2 = reserved2,
                            .x = x,
                            .y = y,
                            .reserved3 = reserved3,
                            .bits = Address(bits),
                            .result = result};
    const int64_t used = tf::RowBytesUsed(width, bitsPerPixel);
    if (result == R3dOk && used > 0 && bits != nullptr && height > 0 && rowBytes >= used)
        call.data = tf::WriteBlob(gCapture->writer, bits, static_cast<size_t>(rowBytes),
                                  static_cast<size_t>(used), height);
    Record(tf::ToCall(call), context);
}

void ClearBuffers(R3dContext context, int32_t mask, int32_t result) {
    Record(tf::ToCall(tf::record::ClearBuffers{.context = context, .mask = mask, .result = result}),
           context);
}

void SwapBuffers(R3dContext context, int32_t which, int32_t result) {
    tf::record::SwapBuffers call{.context = context, .which = which, .result = result};
    if (const Context *found = FindContext(context)) {
        // The frame just presented: the buffer the swap handed to the window.
        const uint32_t *shown =
            found->shownBuffer != nullptr ? found->shownBuffer : found->drawBuffer;
        call.width = found->width;
        call.height = found->height;
        call.frame = static_cast<int64_t>(FrameHash(*found, shown));
    }
    Record(tf::ToCall(call), context);
}

void GetBuffers(R3dContext context, const FrameBufferInfo *info, int32_t what, int32_t flags,
                int32_t result) {
    tf::record::GetBuffers call{
        .context = context, .info = Address(info), .what = what, .flags = flags, .result = result};
    const Context *found = FindContext(context);
    if (result != 0 && found != nullptr) {
        call.width = info->width;
        call.height = info->height;
        call.bitsPerPixel = info->bitsPerPixel;
        call.pitch = info->pitch;
        call.frame =
            static_cast<int64_t>(FrameHash(*found, static_cast<const uint32_t *>(info->pixels)));
    }
    Record(tf::ToCall(call), context);
}

void NewTexture(R3dContext context, int32_t reserved, int32_t bitsPerPixel, int32_t width,
                int32_t height, R3dTexture result) {
    Record(tf::ToCall(tf::record::NewTexture{.context = context,
                                             .reserved = reserved,
                                             .bitsPerPixel = bitsPerPixel,
                                             .width = width,
                                             .height = height,
                                             .result = result}),
           context);
}

void LoadTexture(R3dContext context, int32_t sourceBits, int32_t textureBits, int32_t reserved0,
                 int32_t width, int32_t height, int32_t pitch, R3dTexture texture,
                 int32_t reserved1, const void *pixels, int32_t result) {
    tf::record::LoadTexture call{.context = context,
                                 .sourceBits = sourceBits,
                                 .textureBits = textureBits,
                                 .reserved0 = reserved0,
                                 .width = width,
                                 .height = height,
                                 .pitch = pitch,
                                 .texture = texture,
                                 .reserved1 = reserved1,
                                 .pixels = Address(pixels),
                                 .result = result};
    // A load that succeeded read width 32-bit texels from each of its rows.
    if (result == R3dOk)
        call.data = tf::WriteBlob(gCapture->writer, pixels, static_cast<size_t>(pitch),
                                  static_cast<size_t>(tf::RowBytesUsed(width, 32)),
                                  static_cast<size_t>(height));
    Record(tf::ToCall(call), context);
}

void FreeTexture(R3dContext context, R3dTexture texture, int32_t result) {
    Record(tf::ToCall(
               tf::record::FreeTexture{.context = context, .texture = texture, .result = result}),
           context);
}

} // namespace r3d::trace

namespace r3d {

void ReloadTraceSetting() {
    trace::Stop();
    trace::Start();
}

} // namespace r3d
