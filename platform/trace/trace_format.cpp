// The field tables of the trace format, version 1. Changing one changes the
// format: a new field or kind means a new version number.
#include "trace_format.h"

#include <iterator>

namespace r3d::tracefile {
namespace {

using enum Wire;
using M = Meaning;

constexpr Field kCreateRc[] = {{"deviceContext", U64, M::Pointer},
                               {"option", I32, M::Int},
                               {"width", I32, M::Int},
                               {"height", I32, M::Int},
                               {"result", U32, M::Context}};
constexpr Field kDeleteRc[] = {{"context", U32, M::Context}, {"result", I32, M::Result}};
constexpr Field kSetState[] = {{"context", U32, M::Context},
                               {"code", U16, M::StateCode},
                               {"value", U32, M::StateValue},
                               {"result", I32, M::Result}};
constexpr Field kGetState[] = {
    {"context", U32, M::Context}, {"which", I32, M::Int}, {"result", U32, M::Bits}};
constexpr Field kPrimitive[] = {{"context", U32, M::Context},     {"primitive", I32, M::Primitive},
                                {"format", I32, M::VertexFormat}, {"count", U16, M::Int},
                                {"stride", I32, M::Int},          {"vertices", U64, M::Pointer},
                                {"data", U32, M::Blob},           {"result", I32, M::Result}};
constexpr Field kBitmap[] = {
    {"context", U32, M::Context}, {"reserved0", I32, M::Int}, {"bitsPerPixel", I32, M::Int},
    {"width", U16, M::Int},       {"height", U16, M::Int},    {"rowBytes", I32, M::Int},
    {"reserved1", I32, M::Int},   {"reserved2", I32, M::Int}, {"x", I32, M::Int},
    {"y", I32, M::Int},           {"reserved3", I32, M::Int}, {"bits", U64, M::Pointer},
    {"data", U32, M::Blob},       {"result", I32, M::Result}};
constexpr Field kClearBuffers[] = {
    {"context", U32, M::Context}, {"mask", I32, M::ClearMask}, {"result", I32, M::Result}};
constexpr Field kSwapBuffers[] = {{"context", U32, M::Context}, {"which", I32, M::Int},
                                  {"result", I32, M::Result},   {"width", I32, M::Int},
                                  {"height", I32, M::Int},      {"frame", U64, M::Hash}};
constexpr Field kGetBuffers[] = {{"context", U32, M::Context}, {"info", U64, M::Pointer},
                                 {"what", I32, M::Int},        {"flags", I32, M::Int},
                                 {"result", I32, M::Int},      {"width", U16, M::Int},
                                 {"height", U16, M::Int},      {"bitsPerPixel", U16, M::Int},
                                 {"pitch", I32, M::Int},       {"frame", U64, M::Hash}};
constexpr Field kNewTexture[] = {{"context", U32, M::Context},  {"reserved", I32, M::Int},
                                 {"bitsPerPixel", I32, M::Int}, {"width", I32, M::Int},
                                 {"height", I32, M::Int},       {"result", U32, M::Texture}};
constexpr Field kLoadTexture[] = {
    {"context", U32, M::Context}, {"sourceBits", I32, M::Int},  {"textureBits", I32, M::Int},
    {"reserved0", I32, M::Int},   {"width", I32, M::Int},       {"height", I32, M::Int},
    {"pitch", I32, M::Int},       {"texture", U32, M::Texture}, {"reserved1", I32, M::Int},
    {"pixels", U64, M::Pointer},  {"data", U32, M::Blob},       {"result", I32, M::Result}};
constexpr Field kFreeTexture[] = {
    {"context", U32, M::Context}, {"texture", U32, M::Texture}, {"result", I32, M::Result}};
constexpr Field kContextSeen[] = {
    {"context", U32, M::Context},    {"width", I32, M::Int},
    {"height", I32, M::Int},         {"bufferOption", U32, M::Int},
    {"bits", U32, M::Bits},          {"depthFunction", U32, M::DepthFunction},
    {"sourceBlend", U32, M::Blend},  {"destinationBlend", U32, M::Blend},
    {"drawColour", U32, M::Colour},  {"clearColour", U32, M::Colour},
    {"alphaReference", U32, M::Int}, {"texture", U32, M::Texture},
    {"viewportLeft", I32, M::Int},   {"viewportTop", I32, M::Int},
    {"viewportRight", I32, M::Int},  {"viewportBottom", I32, M::Int},
    {"drawBuffer", U32, M::Blob},    {"shownBuffer", U32, M::Blob},
    {"depthBuffer", U32, M::Blob}};

constexpr uint32_t BodySize(const Field *fields, size_t count) {
    uint32_t size = 0;
    for (size_t i = 0; i < count; ++i) {
        switch (fields[i].wire) {
        case U8: size += 1; break;
        case U16: size += 2; break;
        case I32:
        case U32: size += 4; break;
        case U64: size += 8; break;
        }
    }
    return size;
}

template <size_t N> constexpr CallLayout Layout(const char *name, const Field (&fields)[N]) {
    static_assert(N <= kMaxFields);
    return CallLayout{name, fields, static_cast<uint8_t>(N), BodySize(fields, N)};
}

// Indexed by kind - kFirstCallKind.
constexpr CallLayout kLayouts[] = {
    Layout("R3dCreateRC", kCreateRc),         Layout("R3dDeleteRC", kDeleteRc),
    Layout("R3dSetState", kSetState),         Layout("R3dGetState", kGetState),
    Layout("R3dPrimitive", kPrimitive),       Layout("R3dBitmap", kBitmap),
    Layout("R3dClearBuffers", kClearBuffers), Layout("R3dSwapBuffers", kSwapBuffers),
    Layout("R3dGetBuffers", kGetBuffers),     Layout("R3dNewTexture", kNewTexture),
    Layout("R3dLoadTexture", kLoadTexture),   Layout("R3dFreeTexture", kFreeTexture),
    Layout("ContextSeen", kContextSeen),
};
static_assert(std::size(kLayouts) == kLastCallKind - kFirstCallKind + 1);

} // namespace

const CallLayout *LayoutOf(uint8_t kind) {
    if (kind < kFirstCallKind || kind > kLastCallKind) return nullptr;
    return &kLayouts[kind - kFirstCallKind];
}

const CallLayout *LayoutOf(CallKind kind) { return LayoutOf(static_cast<uint8_t>(kind)); }

size_t WireSize(Wire wire) {
    switch (wire) {
    case U8: return 1;
    case U16: return 2;
    case I32:
    case U32: return 4;
    case U64: return 8;
    }
    return 0;
}

int32_t VertexBytes(int64_t format) {
    switch (format) {
    case 0: return 12; // x y z, 16.16 integers
    case 1: return 12; // x y z
    case 3: return 28; // x y z r g b a
    case 5: return 24; // x y z w u v
    case 7: return 40; // x y z w u v r g b a
    default: return 0;
    }
}

int64_t ExpectedDataBytes(const Call &call, uint8_t field) {
    const int64_t *v = call.values;
    switch (call.kind) {
    case CallKind::Primitive: {
        int32_t size = VertexBytes(v[primitive::kFormat]);
        if (field != primitive::kData || size == 0 || v[primitive::kStride] < size) return -1;
        return int64_t{size} * v[primitive::kCount];
    }
    case CallKind::Bitmap: {
        int64_t bpp = v[bitmap::kBitsPerPixel];
        if (field != bitmap::kData || (bpp != 1 && bpp != 32)) return -1;
        int64_t width = v[bitmap::kWidth];
        int64_t used = bpp == 1 ? (width + 7) / 8 : width * 4;
        if (v[bitmap::kRowBytes] < used) return -1;
        return used * v[bitmap::kHeight];
    }
    case CallKind::LoadTexture: {
        int64_t width = v[load_texture::kWidth], height = v[load_texture::kHeight];
        if (field != load_texture::kData || width <= 0 || height <= 0 ||
            v[load_texture::kPitch] < width * 4)
            return -1;
        return width * 4 * height;
    }
    case CallKind::ContextSeen: {
        int64_t width = v[context_seen::kWidth], height = v[context_seen::kHeight];
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return -1;
        if (field == context_seen::kDrawBuffer || field == context_seen::kShownBuffer ||
            field == context_seen::kDepthBuffer)
            return width * height * 4;
        return -1;
    }
    default: return -1;
    }
}

bool IsFrameMark(const Call &call) {
    if (call.kind == CallKind::SwapBuffers) return call.values[swap_buffers::kWidth] > 0;
    if (call.kind == CallKind::GetBuffers) return call.values[get_buffers::kResult] != 0;
    return false;
}

} // namespace r3d::tracefile
