// The samplers of texture.h four lanes at a time in SSE2: the texel
// addresses and bilinear weights computed together, the texels loaded one
// by one, the bilinear lerps on 16-bit channels. Each lane gives exactly the
// texel the scalar sampler gives for its coordinates: SampleNearest,
// SampleBilinear, LerpTexel and FloorToInt are the references.
#pragma once

#include "sse2_choice.h"

#if R3D_SSE2

#include <stdint.h>

#include "fragment_job.h"

namespace r3d::pipeline {

// floor(value) for lanes within the limits of FloorToInt and not NaN.
[[gnu::always_inline]] inline __m128i FloorWithinLimitsLanes(__m128 value) {
    const __m128i truncated = _mm_cvttps_epi32(value);
    // Truncation rounds up below zero: one less where it went above.
    return _mm_add_epi32(truncated,
                         _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), value)));
}

// All ones in lanes inside (-2^30, 2^30), where the limits do not apply.
[[gnu::always_inline]] inline __m128 WithinFloorLimits(__m128 value) {
    return _mm_and_ps(_mm_cmplt_ps(value, _mm_set1_ps(1073741824.0f)),
                      _mm_cmpgt_ps(value, _mm_set1_ps(-1073741824.0f)));
}

// FloorToInt in four lanes, with the same limits: NaN gives 0, values
// beyond +-2^30 saturate there.
[[gnu::always_inline]] inline __m128i FloorToIntLanes(__m128 value) {
    const __m128 limit = _mm_set1_ps(1073741824.0f);
    const __m128 negativeLimit = _mm_set1_ps(-1073741824.0f);
    __m128i truncated = FloorWithinLimitsLanes(value);
    const __m128i high = _mm_castps_si128(_mm_cmpge_ps(value, limit));
    const __m128i low = _mm_castps_si128(_mm_cmpngt_ps(value, negativeLimit));
    const __m128i notANumber = _mm_castps_si128(_mm_cmpunord_ps(value, value));
    const __m128i lowValue = _mm_andnot_si128(notANumber, _mm_set1_epi32(-(1 << 30)));
    truncated = _mm_or_si128(_mm_and_si128(high, _mm_set1_epi32(1 << 30)),
                             _mm_andnot_si128(high, truncated));
    return _mm_or_si128(_mm_and_si128(low, lowValue), _mm_andnot_si128(low, truncated));
}

// FloorToIntLanes of two values, the limits looked at only where some lane
// reaches them (texture coordinates almost never do).
[[gnu::always_inline]] inline void FloorBothToIntLanes(__m128 a, __m128 b, __m128i &floorA,
                                                       __m128i &floorB) {
    if (_mm_movemask_ps(_mm_and_ps(WithinFloorLimits(a), WithinFloorLimits(b))) == 0xF) {
        floorA = FloorWithinLimitsLanes(a);
        floorB = FloorWithinLimitsLanes(b);
    } else {
        floorA = FloorToIntLanes(a);
        floorB = FloorToIntLanes(b);
    }
}

// SampleNearest in four lanes: the texel addresses computed together, then
// four loads (every lane's address lies inside the texture).
[[gnu::always_inline]] inline __m128i SampleNearestLanes(const TextureView &view, __m128 u,
                                                         __m128 v) {
    __m128i column, row;
    FloorBothToIntLanes(_mm_mul_ps(u, _mm_set1_ps(view.width)),
                        _mm_mul_ps(v, _mm_set1_ps(view.height)), column, row);
    const __m128i x = _mm_and_si128(column, _mm_set1_epi32(view.widthMask));
    const __m128i y = _mm_and_si128(row, _mm_set1_epi32(view.heightMask));
    const __m128i index = _mm_or_si128(_mm_sll_epi32(y, _mm_cvtsi32_si128(view.widthShift)), x);
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(at), index);
    return _mm_set_epi32(
        static_cast<int32_t>(view.texels[at[3]]), static_cast<int32_t>(view.texels[at[2]]),
        static_cast<int32_t>(view.texels[at[1]]), static_cast<int32_t>(view.texels[at[0]]));
}

// LerpTexel on eight 16-bit channels (two texels). Per channel
// a * (256 - w) + b * w + 128 is at most 65408, so the same sum taken as
// a * 256 + (b - a) * w + 128 modulo 2^16 is exact.
[[gnu::always_inline]] inline __m128i LerpChannels(__m128i a, __m128i b, __m128i weight) {
    const __m128i sum =
        _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), weight));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Two lanes' texels of one row, left and right of each: lane 0 left, lane 0
// right, lane 1 left, lane 1 right.
[[gnu::always_inline]] inline __m128i TexelPairs(const uint32_t *texels, const int32_t *row,
                                                 const int32_t *left, const int32_t *right,
                                                 int lane) {
    return _mm_set_epi32(static_cast<int32_t>(texels[row[lane + 1] + right[lane + 1]]),
                         static_cast<int32_t>(texels[row[lane + 1] + left[lane + 1]]),
                         static_cast<int32_t>(texels[row[lane] + right[lane]]),
                         static_cast<int32_t>(texels[row[lane] + left[lane]]));
}

// The same where no lane wraps from the last column to the first: each
// left and right texel are neighbours in memory, one 64-bit load.
[[gnu::always_inline]] inline __m128i AdjacentTexelPairs(const uint32_t *texels,
                                                         const int32_t *rowLeft, int lane) {
    return _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i *>(texels + rowLeft[lane])),
        _mm_loadl_epi64(reinterpret_cast<const __m128i *>(texels + rowLeft[lane + 1])));
}

// Two lanes' bilinear texels from their top and bottom pairs, weights in
// 16-bit channels (four per lane).
[[gnu::always_inline]] inline __m128i FilterTwoLanes(__m128i topPairs, __m128i bottomPairs,
                                                     __m128i weightX, __m128i weightY) {
    // Lefts [top 0, top 1, bottom 0, bottom 1] and rights alike.
    const __m128i lefts = _mm_castps_si128(_mm_shuffle_ps(
        _mm_castsi128_ps(topPairs), _mm_castsi128_ps(bottomPairs), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i rights = _mm_castps_si128(_mm_shuffle_ps(
        _mm_castsi128_ps(topPairs), _mm_castsi128_ps(bottomPairs), _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper =
        LerpChannels(_mm_unpacklo_epi8(lefts, zero), _mm_unpacklo_epi8(rights, zero), weightX);
    const __m128i lower =
        LerpChannels(_mm_unpackhi_epi8(lefts, zero), _mm_unpackhi_epi8(rights, zero), weightX);
    return LerpChannels(upper, lower, weightY);
}

// SampleBilinear in four lanes; only the lanes set in liveLanes (a
// movemask) need their texels, and a pair of lanes with none of them set
// loads none and gives 0.
[[gnu::always_inline]] inline __m128i SampleBilinearLanes(const TextureView &view, __m128 u,
                                                          __m128 v, int liveLanes) {
    const __m128 scale = _mm_set1_ps(256.0f), half = _mm_set1_ps(128.0f);
    __m128i x, y;
    FloorBothToIntLanes(
        _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(u, _mm_set1_ps(view.width)), scale), half),
        _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(v, _mm_set1_ps(view.height)), scale), half), x, y);
    const __m128i byteMask = _mm_set1_epi32(0xFF), one = _mm_set1_epi32(1);
    const __m128i widthMask = _mm_set1_epi32(view.widthMask);
    const __m128i heightMask = _mm_set1_epi32(view.heightMask);
    const __m128i shift = _mm_cvtsi32_si128(view.widthShift);
    const __m128i x0 = _mm_srai_epi32(x, 8), y0 = _mm_srai_epi32(y, 8);
    const __m128i left = _mm_and_si128(x0, widthMask);
    const __m128i top = _mm_sll_epi32(_mm_and_si128(y0, heightMask), shift);
    const __m128i bottom = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(y0, one), heightMask), shift);

    // Each lane's weight in both halves of its 32 bits, then in all four
    // 16-bit channels of its texel.
    const __m128i weightX = _mm_and_si128(x, byteMask), weightY = _mm_and_si128(y, byteMask);
    const __m128i doubledX = _mm_or_si128(weightX, _mm_slli_epi32(weightX, 16));
    const __m128i doubledY = _mm_or_si128(weightY, _mm_slli_epi32(weightY, 16));

    const uint32_t *texels = view.texels;
    alignas(16) int32_t topLeft[4], bottomLeft[4], lefts[4], rights[4], tops[4], bottoms[4];
    const bool adjacent = _mm_movemask_epi8(_mm_cmpeq_epi32(left, widthMask)) == 0;
    if (adjacent) {
        _mm_store_si128(reinterpret_cast<__m128i *>(topLeft), _mm_or_si128(top, left));
        _mm_store_si128(reinterpret_cast<__m128i *>(bottomLeft), _mm_or_si128(bottom, left));
    } else {
        _mm_store_si128(reinterpret_cast<__m128i *>(lefts), left);
        _mm_store_si128(reinterpret_cast<__m128i *>(rights),
                        _mm_and_si128(_mm_add_epi32(x0, one), widthMask));
        _mm_store_si128(reinterpret_cast<__m128i *>(tops), top);
        _mm_store_si128(reinterpret_cast<__m128i *>(bottoms), bottom);
    }
    auto filterPair = [&](int lane, __m128i pairWeightX, __m128i pairWeightY)
        __attribute__((always_inline)) {
        if (adjacent)
            return FilterTwoLanes(AdjacentTexelPairs(texels, topLeft, lane),
                                  AdjacentTexelPairs(texels, bottomLeft, lane), pairWeightX,
                                  pairWeightY);
        return FilterTwoLanes(TexelPairs(texels, tops, lefts, rights, lane),
                              TexelPairs(texels, bottoms, lefts, rights, lane), pairWeightX,
                              pairWeightY);
    };
    __m128i lanes01 = _mm_setzero_si128(), lanes23 = _mm_setzero_si128();
    if ((liveLanes & 0x3) != 0)
        lanes01 = filterPair(0, _mm_unpacklo_epi32(doubledX, doubledX),
                             _mm_unpacklo_epi32(doubledY, doubledY));
    if ((liveLanes & 0xC) != 0)
        lanes23 = filterPair(2, _mm_unpackhi_epi32(doubledX, doubledX),
                             _mm_unpackhi_epi32(doubledY, doubledY));
    return _mm_packus_epi16(lanes01, lanes23);
}

} // namespace r3d::pipeline

#endif
