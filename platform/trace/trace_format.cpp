// The field tables of the trace format, version 1. Changing one changes the
// format: a new field or kind means a new version number.
#include "trace_format.h"

#include <iterator>

#include "r3d.h"
#include "row_bytes.h"

namespace r3d::tracefile {
namespace {

// One table of fields per call kind, in the list's order.
#define R3D_TRACE_FIELD(name, Name, wire, meaning) {#name, Wire::wire, Meaning::meaning},
#define R3D_TRACE_FIELDS(Kind, number, shownName, fields, FIELDS)                                  \
    constexpr Field k##Kind##Fields[] = {FIELDS(R3D_TRACE_FIELD)};
R3D_TRACE_CALLS(R3D_TRACE_FIELDS)
#undef R3D_TRACE_FIELDS
#undef R3D_TRACE_FIELD

constexpr uint32_t BodySize(const Field *fields, size_t count) {
    uint32_t size = 0;
    for (size_t i = 0; i < count; ++i) {
        switch (fields[i].wire) {
        case Wire::U8: size += 1; break;
        case Wire::U16: size += 2; break;
        case Wire::I32:
        case Wire::U32: size += 4; break;
        case Wire::U64: size += 8; break;
        }
    }
    return size;
}

template <size_t N> constexpr CallLayout Layout(const char *name, const Field (&fields)[N]) {
    static_assert(N <= kMaxFields);
    return CallLayout{name, fields, static_cast<uint8_t>(N), BodySize(fields, N)};
}

// Indexed by CallSlot(kind).
constexpr CallLayout kLayouts[] = {
#define R3D_TRACE_LAYOUT(Kind, number, shownName, fields, FIELDS)                                  \
    Layout(#shownName, k##Kind##Fields),
    R3D_TRACE_CALLS(R3D_TRACE_LAYOUT)
#undef R3D_TRACE_LAYOUT
};
static_assert(std::size(kLayouts) == kLastCallKind - kFirstCallKind + 1);

// Every kind sits at its own number, its table is the one the list gives
// it, its field positions count its table's rows, and its record holds
// one value per field; the kinds run on from the data block without a gap.
#define R3D_TRACE_CHECK(Kind, number, shownName, names, FIELDS)                                    \
    static_assert(static_cast<uint8_t>(CallKind::Kind) == number);                                 \
    static_assert(kLayouts[CallSlot(CallKind::Kind)].fields == k##Kind##Fields);                   \
    static_assert(names::kFieldCount == std::size(k##Kind##Fields));                               \
    static_assert(names::kFieldCount <= kMaxFields);                                               \
    static_assert(sizeof(record::Kind) == names::kFieldCount * sizeof(int64_t));
R3D_TRACE_CALLS(R3D_TRACE_CHECK)
#undef R3D_TRACE_CHECK
static_assert(kFirstCallKind == static_cast<uint8_t>(CallKind::Blob) + 1);

// The body sizes of version 1 (docs/trace.md), worked out from its field
// table by hand: a field added, dropped or widened in the list is a new
// format and stops the build here until the version changes.
constexpr uint32_t kVersion1BodyBytes[] = {24, 8, 14, 12, 34, 56, 12, 28, 42, 24, 52, 12, 76};
static_assert(kVersion == 1 && std::size(kVersion1BodyBytes) == std::size(kLayouts));
constexpr bool BodySizesAre(const uint32_t (&sizes)[std::size(kLayouts)]) {
    for (size_t i = 0; i < std::size(kLayouts); ++i)
        if (kLayouts[i].bodySize != sizes[i]) return false;
    return true;
}
static_assert(BodySizesAre(kVersion1BodyBytes));

} // namespace

const CallLayout *LayoutOf(uint8_t kind) {
    if (kind < kFirstCallKind || kind > kLastCallKind) return nullptr;
    return &kLayouts[kind - kFirstCallKind];
}

const CallLayout *LayoutOf(CallKind kind) { return LayoutOf(static_cast<uint8_t>(kind)); }

size_t WireSize(Wire wire) {
    switch (wire) {
    case Wire::U8: return 1;
    case Wire::U16: return 2;
    case Wire::I32:
    case Wire::U32: return 4;
    case Wire::U64: return 8;
    }
    return 0;
}

int32_t VertexBytes(int64_t format) {
    switch (format) {
    case R3dFormatOverlay: return R3dFormatOverlayBytes;
    case R3dFormatPosition: return R3dFormatPositionBytes;
    case R3dFormatPositionColour: return R3dFormatPositionColourBytes;
    case R3dFormatPositionTexture: return R3dFormatPositionTextureBytes;
    case R3dFormatPositionTextureColour: return R3dFormatPositionTextureColourBytes;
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
        int64_t used = RowBytesUsed(v[bitmap::kWidth], v[bitmap::kBitsPerPixel]);
        if (field != bitmap::kData || used < 0 || v[bitmap::kRowBytes] < used) return -1;
        return used * v[bitmap::kHeight];
    }
    case CallKind::LoadTexture: {
        int64_t width = v[load_texture::kWidth], height = v[load_texture::kHeight];
        if (field != load_texture::kData || width <= 0 || height <= 0) return -1;
        int64_t used = RowBytesUsed(width, R3dColourBitsPerPixel);
        if (used < 0 || v[load_texture::kPitch] < used) return -1;
        return used * height;
    }
    case CallKind::ContextSeen: {
        int64_t width = v[context_seen::kWidth], height = v[context_seen::kHeight];
        if (width <= 0 || height <= 0 || width > R3dMaxFrameSide || height > R3dMaxFrameSide)
            return -1;
        if (field == context_seen::kDrawBuffer || field == context_seen::kShownBuffer ||
            field == context_seen::kDepthBuffer)
            return RowBytesUsed(width, R3dColourBitsPerPixel) * height;
        return -1;
    }
    default: return -1;
    }
}

int64_t NamedContext(const Call &call) {
    const CallLayout *layout = LayoutOf(call.kind);
    if (layout == nullptr) return 0;
    for (uint8_t i = 0; i < layout->fieldCount; ++i)
        if (layout->fields[i].meaning == Meaning::Context) return call.values[i];
    return 0;
}

bool IsFrameMark(const Call &call) {
    if (call.kind == CallKind::SwapBuffers) return call.values[swap_buffers::kWidth] > 0;
    if (call.kind == CallKind::GetBuffers) return call.values[get_buffers::kResult] != 0;
    return false;
}

} // namespace r3d::tracefile
