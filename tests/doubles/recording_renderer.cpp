// The rendering library as a recorder: each call is logged with its
// arguments and answered from the test's script.
#include "platform_log.h"

#include <string.h>

namespace {

// Holds both the script and the log; the window-system double appends to this log too, through
// Recorder().
RecordedRenderer gRecorder;

int64_t Present(const void *pointer) { return pointer != nullptr ? 1 : 0; }

// Copies the array during the call, because the caller may reuse its storage: the marker routines
// rebuild one static vertex array for each marker. A null pointer or a size of 0 leaves data
// empty.
void Log(std::string name, std::vector<int64_t> args, const void *data = nullptr, size_t size = 0) {
    PlatformCall call{std::move(name), std::move(args), {}};
    if (data != nullptr && size != 0) {
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        call.data.assign(bytes, bytes + size);
    }
    gRecorder.calls.push_back(std::move(call));
}

} // namespace

// GoogleTest finds this overload by argument type and uses it in failure messages, giving text
// such as R3dGetState(100, 1). The copied bytes are not printed.
void PrintTo(const PlatformCall &call, std::ostream *out) {
    *out << call.name << "(";
    for (size_t i = 0; i < call.args.size(); ++i) *out << (i ? ", " : "") << call.args[i];
    *out << ")";
}

// The result has no data, yet it can equal a recorded call that has some, since operator==
// compares just name and arguments. Vertex or pixel bytes need a separate check.
PlatformCall Call(std::string name, std::vector<int64_t> args) {
    return PlatformCall{std::move(name), std::move(args), {}};
}

// Also restarts the handle numbering, so contexts count from 100 and textures from 500 again.
void RecordedRenderer::Reset() { *this = RecordedRenderer{}; }

std::vector<PlatformCall> RecordedRenderer::Named(const std::string &name) const {
    std::vector<PlatformCall> result;
    for (const PlatformCall &call : calls)
        if (call.name == name) result.push_back(call);
    return result;
}

std::vector<PlatformCall> RecordedRenderer::RenderCalls() const {
    std::vector<PlatformCall> result;
    for (const PlatformCall &call : calls)
        if (call.name.rfind("R3d", 0) == 0) result.push_back(call);
    return result;
}

RecordedRenderer &Recorder() { return gRecorder; }

extern "C" {

R3dContext R3dCreateRC(struct HDC__ *deviceContext, int32_t option) {
    R3dContext result;
    // Queued results do not use up default numbers: with a single 0 queued, three calls return 0,
    // 100 and 101.
    if (!gRecorder.createResults.empty()) {
        result = gRecorder.createResults.front();
        gRecorder.createResults.pop_front();
    } else {
        result = gRecorder.nextContext++;
    }
    Log("R3dCreateRC", {Present(deviceContext), option});
    return result;
}

int32_t R3dDeleteRC(R3dContext context) {
    Log("R3dDeleteRC", {context});
    return 0;
}

int32_t R3dSetState(R3dContext context, uint16_t code, uint32_t value) {
    Log("R3dSetState", {context, code, value});
    return gRecorder.setStateResult;
}

uint32_t R3dGetState(R3dContext context, int32_t which) {
    Log("R3dGetState", {context, which});
    // Answers come from the script alone; R3dSetState never changes them. Any selector other than
    // 1 gets the second word.
    return which == 1 ? gRecorder.stateWord1 : gRecorder.stateWord2;
}

int32_t R3dPrimitive(R3dContext context, int32_t primitive, int32_t format, uint16_t count,
                     int32_t stride, const void *vertices) {
    // Four position vertices with a stride of 12 copy 48 bytes, so the caller's array must really
    // hold stride times count. A stride of 0 or less is logged without data.
    size_t size = stride > 0 ? static_cast<size_t>(stride) * count : 0;
    Log("R3dPrimitive", {context, primitive, format, count, stride}, vertices, size);
    return gRecorder.primitiveResult;
}

int32_t R3dBitmap(R3dContext context, int32_t reserved0, int32_t bitsPerPixel, uint16_t width,
                  uint16_t height, int32_t rowBytes, int32_t reserved1, int32_t reserved2,
                  int32_t x, int32_t y, int32_t reserved3, const void *bits) {
    size_t size = rowBytes > 0 ? static_cast<size_t>(rowBytes) * height : 0;
    Log("R3dBitmap",
        {context, reserved0, bitsPerPixel, width, height, rowBytes, reserved1, reserved2, x, y,
         reserved3, Present(bits)},
        bits, size);
    return gRecorder.bitmapResult;
}

int32_t R3dClearBuffers(R3dContext context, int32_t mask) {
    Log("R3dClearBuffers", {context, mask});
    return 0;
}

int32_t R3dSwapBuffers(R3dContext context, int32_t which) {
    Log("R3dSwapBuffers", {context, which});
    return 0;
}

int32_t R3dGetBuffers(R3dContext context, FrameBufferInfo *info, int32_t what, int32_t flags) {
    Log("R3dGetBuffers", {context, Present(info), what, flags});
    // A scripted result of 0 leaves the caller's structure untouched, as a failed query.
    if (gRecorder.getBuffersResult != 0 && info != nullptr) *info = gRecorder.buffers;
    return gRecorder.getBuffersResult;
}

R3dTexture R3dNewTexture(R3dContext context, int32_t reserved, int32_t bitsPerPixel, int32_t width,
                         int32_t height) {
    Log("R3dNewTexture", {context, reserved, bitsPerPixel, width, height});
    // Numbers only move forward until a Reset, so a freed texture's number is not handed out
    // again.
    return gRecorder.nextTexture++;
}

int32_t R3dLoadTexture(R3dContext context, int32_t sourceBits, int32_t textureBits,
                       int32_t reserved0, int32_t width, int32_t height, int32_t pitch,
                       R3dTexture texture, int32_t reserved1, const void *pixels) {
    // Height is signed here, unlike in R3dBitmap, so it is tested as well: a negative one
    // converted to size_t would become an enormous size.
    size_t size = pitch > 0 && height > 0 ? static_cast<size_t>(pitch) * height : 0;
    Log("R3dLoadTexture",
        {context, sourceBits, textureBits, reserved0, width, height, pitch, texture, reserved1,
         Present(pixels)},
        pixels, size);
    return 0;
}

int32_t R3dFreeTexture(R3dContext context, R3dTexture texture) {
    Log("R3dFreeTexture", {context, texture});
    return 0;
}

} // extern "C"
