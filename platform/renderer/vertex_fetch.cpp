// Vertex formats, the array check and the fetch.
#include "vertex_fetch.h"

#include <string.h>

#include "frame_colour.h"
#include "r3d_result.h"

namespace r3d {
namespace {

constexpr VertexFormat kFormats[] = {
    {0, 12, true, false, false}, {1, 12, false, false, false}, {3, 28, false, true, false},
    {5, 24, false, false, true}, {7, 40, false, true, true},
};

float FloatAt(const uint8_t *vertex, int32_t element) {
    float value;
    memcpy(&value, vertex + element * 4, sizeof value);
    return value;
}

int32_t IntAt(const uint8_t *vertex, int32_t element) {
    int32_t value;
    memcpy(&value, vertex + element * 4, sizeof value);
    return value;
}

bool IsFinite(float value) { return value == value && value - value == 0.0f; }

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
    int32_t elements = format.size / 4;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *vertex = array.bytes + static_cast<size_t>(i) * array.stride;
        for (int32_t element = 0; element < elements; ++element)
            if (!IsFinite(FloatAt(vertex, element))) return R3dErrorVertex;
        if (array.perspective && !(FloatAt(vertex, 3) > 0.0f)) return R3dErrorVertex;
    }
    return R3dOk;
}

ScreenVertex FetchVertex(const VertexArray &array, uint32_t index) {
    const VertexFormat &format = *array.format;
    const uint8_t *vertex = array.bytes + static_cast<size_t>(index) * array.stride;
    ScreenVertex out{};
    if (format.fixed) {
        constexpr float kScale = 1.0f / 65536.0f;
        out.x = static_cast<float>(IntAt(vertex, 0)) * kScale;
        out.y = static_cast<float>(IntAt(vertex, 1)) * kScale;
        out.z = static_cast<float>(IntAt(vertex, 2)) * kScale;
    } else {
        out.x = FloatAt(vertex, 0);
        out.y = FloatAt(vertex, 1);
        out.z = FloatAt(vertex, 2);
    }
    out.q = 1.0f;
    int32_t colourAt = 3;
    if (format.hasTexture) {
        float w = FloatAt(vertex, 3), u = FloatAt(vertex, 4), v = FloatAt(vertex, 5);
        if (array.perspective) {
            out.s = u * w;
            out.t = v * w;
            out.q = w;
        } else {
            out.s = u;
            out.t = v;
        }
        colourAt = 6;
    }
    if (format.hasColour) {
        out.red = ComponentUnits(FloatAt(vertex, colourAt));
        out.green = ComponentUnits(FloatAt(vertex, colourAt + 1));
        out.blue = ComponentUnits(FloatAt(vertex, colourAt + 2));
        out.alpha = ComponentUnits(FloatAt(vertex, colourAt + 3));
    }
    return out;
}

} // namespace r3d
