// Vertex formats and the check of a vertex array (the fetch is inline in
// vertex_fetch.h, the test of one vertex in vertex_check.h).
#include "vertex_fetch.h"

#include "r3d.h"
#include "vertex_check.h"

namespace r3d {
namespace {

constexpr VertexFormat kFormats[] = {
    {R3dFormatOverlay, R3dFormatOverlayBytes, true, false, false},
    {R3dFormatPosition, R3dFormatPositionBytes, false, false, false},
    {R3dFormatPositionColour, R3dFormatPositionColourBytes, false, true, false},
    {R3dFormatPositionTexture, R3dFormatPositionTextureBytes, false, false, true},
    {R3dFormatPositionTextureColour, R3dFormatPositionTextureColourBytes, false, true, true},
};

// R3dErrorVertex when any vertex has a value that is not finite, or (with
// perspective) a w that is not positive.
template <int32_t Elements>
int32_t CheckFloats(const uint8_t *bytes, size_t stride, uint32_t count, bool perspective) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *vertex = bytes + static_cast<size_t>(i) * stride;
        if (check::AnyNotFinite<Elements>(vertex)) return R3dErrorVertex;
        if constexpr (Elements > 3) {
            if (perspective && !(fetch::FloatAt(vertex, 3) > 0.0f)) return R3dErrorVertex;
        }
    }
    return R3dOk;
}

} // namespace

const VertexFormat *FindVertexFormat(int32_t code) {
    for (const VertexFormat &format : kFormats)
        if (format.code == code) return &format;
    return nullptr;
}

int32_t CheckVertexArray(const VertexArray &array, uint32_t count) {
    const VertexFormat &format = *array.format;
    if (array.stride < static_cast<size_t>(format.size)) return R3dErrorStride;
    if (array.bytes == nullptr) return R3dErrorArgument;
    uint64_t span = static_cast<uint64_t>(count - 1) * array.stride + format.size;
    uint64_t room = UINTPTR_MAX - reinterpret_cast<uintptr_t>(array.bytes);
    if (span - 1 > room) return R3dErrorStride;
    if (format.fixed) return R3dOk;
    const bool perspective = array.perspective;
    switch (format.size / 4) {
    case 3: return CheckFloats<3>(array.bytes, array.stride, count, perspective);
    case 6: return CheckFloats<6>(array.bytes, array.stride, count, perspective);
    case 7: return CheckFloats<7>(array.bytes, array.stride, count, perspective);
    case 10: return CheckFloats<10>(array.bytes, array.stride, count, perspective);
    default: return R3dErrorArgument; // the float formats are the four above
    }
}

} // namespace r3d
