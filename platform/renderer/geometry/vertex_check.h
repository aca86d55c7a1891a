// Whether a vertex holds a value that is not finite, the test the check of
// a vertex array (CheckVertexArray) makes of every vertex before anything
// is drawn: the reference, and four elements at a time in SSE2.
#pragma once

#include <stdint.h>

#include "base/sse2_choice.h"
#include "vertex_elements.h"

namespace r3d::check {

// Whether any of the vertex's Elements floats is NaN or infinite.
template <int32_t Elements>
[[gnu::always_inline]] inline bool AnyNotFiniteReference(const uint8_t *vertex) {
    static_assert(Elements >= 3, "formats hold at least x, y and z");
    for (int32_t element = 0; element < Elements; ++element) {
        float value = fetch::FloatAt(vertex, element);
        if (!(value == value && value - value == 0.0f)) return true;
    }
    return false;
}

#if R3D_SSE2
// The same by the exponent bits (all ones), four elements at a time; the
// loads stay within the vertex's elements.
template <int32_t Elements>
[[gnu::always_inline]] inline bool AnyNotFiniteSse2(const uint8_t *vertex) {
    static_assert(Elements >= 3, "formats hold at least x, y and z");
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
}
#endif

template <int32_t Elements> [[gnu::always_inline]] inline bool AnyNotFinite(const uint8_t *vertex) {
#if R3D_SSE2
    return AnyNotFiniteSse2<Elements>(vertex);
#else
    return AnyNotFiniteReference<Elements>(vertex);
#endif
}

} // namespace r3d::check
