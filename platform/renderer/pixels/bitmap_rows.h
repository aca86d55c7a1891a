// One row of a 32-bit bitmap turned into frame words: each PackedColour
// (red in the low byte, alpha in the high byte) becomes 0x00RRGGBB. The plain
// reference, which every build compiles and the tests compare with, and the
// SSE2 conversion four pixels at a time; a full-frame background image goes
// through here every frame.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "base/frame_colour.h"
#include "base/sse2_choice.h"

namespace r3d {

// count pixels from source (any alignment) to target.
inline void FrameWordsFromPackedReference(const uint8_t *source, uint32_t *target, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t packed;
        memcpy(&packed, source + i * 4, sizeof packed);
        target[i] = FrameWordFromPacked(packed);
    }
}

#if R3D_SSE2

// Swapping the two 16-bit halves of each word puts red at bits 16..23 and
// blue at 0..7 at once; green stays where it was. Whole groups of four, then
// the last few pixels singly: nothing outside the row's pixels is read or
// written (the caller's bitmap may end at its last pixel).
inline void FrameWordsFromPackedSse2(const uint8_t *source, uint32_t *target, size_t count) {
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF), green = _mm_set1_epi32(0x0000FF00);
    auto convert = [&](__m128i packed) __attribute__((always_inline)) {
        const __m128i swapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(packed, 0xB1), 0xB1);
        return _mm_or_si128(_mm_and_si128(swapped, redBlue), _mm_and_si128(packed, green));
    };
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i * 4));
        const __m128i second =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i * 4 + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + i), convert(first));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + i + 4), convert(second));
    }
    if (i + 4 <= count) {
        const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + i), convert(packed));
        i += 4;
    }
    FrameWordsFromPackedReference(source + i * 4, target + i, count - i);
}

#endif

inline void FrameWordsFromPacked(const uint8_t *source, uint32_t *target, size_t count) {
#if R3D_SSE2
    FrameWordsFromPackedSse2(source, target, count);
#else
    FrameWordsFromPackedReference(source, target, count);
#endif
}

} // namespace r3d
