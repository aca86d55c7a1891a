// Vertex formats and the check of a vertex array (the fetch is inline in
// vertex_fetch.h).
#include "vertex_fetch.h"

#include "r3d_result.h"

namespace r3d {
namespace {

constexpr VertexFormat kFormats[] = {
    {0, 12, true, false, false}, {1, 12, false, false, false}, {3, 28, false, true, false},
    {5, 24, false, false, true}, {7, 40, false, true, true},
};

// Whether any of the elements (each a float) is NaN or infinite: its
// exponent bits all ones. Four at a time where the target has SSE2; the
// loads stay within the vertex's elements.
template <int32_t Elements> bool AnyNotFinite(const uint8_t *vertex) {
    static_assert(Elements >= 3, "formats hold at least x, y and z");
#if defined(__SSE2__)
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    __m128i bad = _mm_setzero_si128();
    auto test = [&](__m128i bits) {
        bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent));
    };
    int32_t element = 0;
    for (; element + 4 <= Elements; element += 4)
        test(_mm_loadu_si128(reinterpret_cast<const __m128i *>(vertex + element * 4)));
    if constexpr (Elements % 4 != 0) {
        if constexpr (Elements > 4) {
            // The last four elements, some of them tested twice.
            test(_mm_loadu_si128(reinterpret_cast<const __m128i *>(vertex + (Elements - 4) * 4)));
        } else {
            __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(vertex));
            if constexpr (Elements == 3)
                low = _mm_unpacklo_epi64(low, _mm_cvtsi32_si128(fetch::IntAt(vertex, 2)));
            test(low);
        }
    }
    return _mm_movemask_epi8(bad) != 0;
#else
    for (int32_t element = 0; element < Elements; ++element) {
        float value = fetch::FloatAt(vertex, element);
        if (!(value == value && value - value == 0.0f)) return true;
    }
    return false;
#endif
}

// R3dErrorVertex when any vertex has a value that is not finite, or (with
// perspective) a w that is not positive.
template <int32_t Elements>
int32_t CheckFloats(const uint8_t *bytes, size_t stride, uint32_t count, bool perspective) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *vertex = bytes + static_cast<size_t>(i) * stride;
        if (AnyNotFinite<Elements>(vertex)) return R3dErrorVertex;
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
