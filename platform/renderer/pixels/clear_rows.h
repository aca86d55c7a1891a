// Filling rows of the colour and depth buffers within a rectangle, as a
// clear does: the plain reference, which every build compiles and the tests
// compare with, and the SSE2 fill of 16-byte stores. A frame far larger than
// the caches is written with streaming stores: they skip reading every line
// before writing it, and the lines would be gone from the cache before the
// frame is drawn anyway.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "base/sse2_choice.h"

namespace r3d {

// What a clear writes: the words of columns [left, right) of each row it is
// given, in a frame of rowWords words a row; a null buffer is left alone.
struct ClearJob {
    uint32_t *colour;
    float *depth;
    size_t rowWords;
    int32_t left, right;
    uint32_t colourWord;
    float depthValue;
};

// From this many bytes written by one clear on, its stores stream past the
// caches. A 1920 x 1080 frame's colour and depth (16.6 MB) still fit in the
// last-level cache, where streaming gains nothing and ordinary stores leave
// the frame there for the drawing; a 3840 x 2160 frame's (66 MB) do not, and
// ordinary stores would only read each line into the cache to write it back
// (figures: docs/performance.md).
constexpr size_t kStreamingClearBytes = size_t{32} << 20;

inline void ClearRowsReference(const ClearJob &job, int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y) {
        const size_t rowStart = static_cast<size_t>(y) * job.rowWords;
        if (job.colour != nullptr) {
            uint32_t *row = job.colour + rowStart;
            for (int32_t x = job.left; x < job.right; ++x)
                row[x] = job.colourWord;
        }
        if (job.depth != nullptr) {
            float *row = job.depth + rowStart;
            for (int32_t x = job.left; x < job.right; ++x)
                row[x] = job.depthValue;
        }
    }
}

#if R3D_SSE2

namespace clear_lanes {

// count elements of 4 bytes from at: single stores up to a 16-byte boundary,
// then four 16-byte stores at a time, then the last ones singly. The same
// value goes to every element; pattern is it in all four lanes.
template <bool Streaming, typename Element>
inline void Fill(Element *at, size_t count, Element value, __m128i pattern) {
    static_assert(sizeof(Element) == 4);
    while (count > 0 && (reinterpret_cast<uintptr_t>(at) & 15u) != 0) {
        *at++ = value;
        --count;
    }
    for (; count >= 16; count -= 16, at += 16) {
        __m128i *lines = reinterpret_cast<__m128i *>(at);
        if constexpr (Streaming) {
            _mm_stream_si128(lines, pattern);
            _mm_stream_si128(lines + 1, pattern);
            _mm_stream_si128(lines + 2, pattern);
            _mm_stream_si128(lines + 3, pattern);
        } else {
            _mm_store_si128(lines, pattern);
            _mm_store_si128(lines + 1, pattern);
            _mm_store_si128(lines + 2, pattern);
            _mm_store_si128(lines + 3, pattern);
        }
    }
    for (; count >= 4; count -= 4, at += 4) {
        if constexpr (Streaming)
            _mm_stream_si128(reinterpret_cast<__m128i *>(at), pattern);
        else
            _mm_store_si128(reinterpret_cast<__m128i *>(at), pattern);
    }
    for (; count > 0; --count)
        *at++ = value;
}

template <bool Streaming> inline void Rows(const ClearJob &job, int32_t top, int32_t bottom) {
    const __m128i colour = _mm_set1_epi32(static_cast<int32_t>(job.colourWord));
    const __m128i depth = _mm_castps_si128(_mm_set1_ps(job.depthValue));
    const size_t width = static_cast<size_t>(job.right - job.left);
    // Whole rows lie end to end: one run over all of them.
    const bool wholeRows = width == job.rowWords;
    const int32_t runs = wholeRows ? 1 : bottom - top;
    const size_t runWords = wholeRows ? width * static_cast<size_t>(bottom - top) : width;
    for (int32_t run = 0; run < runs; ++run) {
        const size_t start =
            static_cast<size_t>(top + run) * job.rowWords + static_cast<size_t>(job.left);
        if (job.colour != nullptr)
            Fill<Streaming>(job.colour + start, runWords, job.colourWord, colour);
        if (job.depth != nullptr)
            Fill<Streaming>(job.depth + start, runWords, job.depthValue, depth);
    }
    // Streaming stores are weakly ordered: they must be visible before any
    // later store of this thread, and before the hand-back of a band.
    if constexpr (Streaming) _mm_sfence();
}

} // namespace clear_lanes

inline void ClearRowsSse2(const ClearJob &job, int32_t top, int32_t bottom, bool streaming) {
    if (top >= bottom || job.left >= job.right) return;
    if (streaming)
        clear_lanes::Rows<true>(job, top, bottom);
    else
        clear_lanes::Rows<false>(job, top, bottom);
}

#endif

// The rows [top, bottom) of the job, by the fast path where the build has
// it; streaming as the whole clear's size asks (kStreamingClearBytes).
inline void ClearRows(const ClearJob &job, int32_t top, int32_t bottom, bool streaming) {
#if R3D_SSE2
    ClearRowsSse2(job, top, bottom, streaming);
#else
    (void)streaming;
    ClearRowsReference(job, top, bottom);
#endif
}

} // namespace r3d
