// The samplers of texture.h four lanes at a time in SSE2: the texel
// addresses and bilinear weights computed together, the texels loaded one
// by one, the bilinear lerps on 16-bit channels. Each lane gives exactly the
// texel the scalar sampler gives for its coordinates: SampleNearest,
// SampleBilinear, LerpTexel and FloorToInt are the references.
#pragma once

#include "base/sse2_choice.h"

#if R3D_SSE2

#include <stddef.h>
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

// What the samplers read of a texture, in lanes: prepared once per triangle,
// since the span's stores to the buffers could alias the job and the
// compiler would otherwise load and broadcast every field per group.
struct TextureLanes {
    const uint32_t *texels;
    const uint32_t *texelsBelow; // one texture row on
    __m128 width, height;
    __m128i widthMask, heightMask;
    __m128i widthShift; // a shift count
};

[[gnu::always_inline]] inline TextureLanes TextureLanesOf(const TextureView &view) {
    return {view.texels,
            view.texels + (size_t{1} << view.widthShift),
            _mm_set1_ps(view.width),
            _mm_set1_ps(view.height),
            _mm_set1_epi32(view.widthMask),
            _mm_set1_epi32(view.heightMask),
            _mm_cvtsi32_si128(view.widthShift)};
}

// SampleNearest in four lanes: the texel addresses computed together, then
// four loads (every lane's address lies inside the texture).
[[gnu::always_inline]] inline __m128i SampleNearestLanes(const TextureLanes &texture, __m128 u,
                                                         __m128 v) {
    __m128i column, row;
    FloorBothToIntLanes(_mm_mul_ps(u, texture.width), _mm_mul_ps(v, texture.height), column, row);
    const __m128i x = _mm_and_si128(column, texture.widthMask);
    const __m128i y = _mm_and_si128(row, texture.heightMask);
    const __m128i index = _mm_or_si128(_mm_sll_epi32(y, texture.widthShift), x);
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(at), index);
    const uint32_t *texels = texture.texels;
    return _mm_set_epi32(static_cast<int32_t>(texels[at[3]]), static_cast<int32_t>(texels[at[2]]),
                         static_cast<int32_t>(texels[at[1]]), static_cast<int32_t>(texels[at[0]]));
}

[[gnu::always_inline]] inline __m128i SampleNearestLanes(const TextureView &view, __m128 u,
                                                         __m128 v) {
    return SampleNearestLanes(TextureLanesOf(view), u, v);
}

// LerpTexel on eight 16-bit channels (two texels). Per channel
// a * (256 - w) + b * w + 128 is at most 65408, so the same sum taken as
// a * 256 + (b - a) * w + 128 modulo 2^16 is exact.
[[gnu::always_inline]] inline __m128i LerpChannels(__m128i a, __m128i b, __m128i weight) {
    const __m128i sum =
        _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), weight));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// LerpChannels of the low (or, High, the high) eight bytes of a and b, from
// the bytes themselves: unpacked under a byte 0x80, a's byte is a * 256 + 128
// in one instruction, the shift and the rounding of LerpChannels together.
template <bool High>
[[gnu::always_inline]] inline __m128i LerpBytes(__m128i a, __m128i b, __m128i weight) {
    const __m128i zero = _mm_setzero_si128(), rounding = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i a16 = High ? _mm_unpackhi_epi8(a, zero) : _mm_unpacklo_epi8(a, zero);
    const __m128i b16 = High ? _mm_unpackhi_epi8(b, zero) : _mm_unpacklo_epi8(b, zero);
    const __m128i scaled = High ? _mm_unpackhi_epi8(rounding, a) : _mm_unpacklo_epi8(rounding, a);
    return _mm_srli_epi16(_mm_add_epi16(scaled, _mm_mullo_epi16(_mm_sub_epi16(b16, a16), weight)),
                          8);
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
// 16-bit channels (four per lane), as 16-bit channels.
[[gnu::always_inline]] inline __m128i FilterTwoLanes(__m128i topPairs, __m128i bottomPairs,
                                                     __m128i weightX, __m128i weightY) {
    // Lefts [top 0, top 1, bottom 0, bottom 1] and rights alike.
    const __m128i lefts = _mm_castps_si128(_mm_shuffle_ps(
        _mm_castsi128_ps(topPairs), _mm_castsi128_ps(bottomPairs), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i rights = _mm_castps_si128(_mm_shuffle_ps(
        _mm_castsi128_ps(topPairs), _mm_castsi128_ps(bottomPairs), _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i upper = LerpBytes<false>(lefts, rights, weightX);
    const __m128i lower = LerpBytes<true>(lefts, rights, weightX);
    return LerpChannels(upper, lower, weightY);
}

// SampleBilinear in four lanes, as 16-bit channels: lanes 0 and 1 in low,
// 2 and 3 in high. Only the lanes set in liveLanes (a movemask) need their
// texels; a pair of lanes with none of them set loads none and gives 0.
[[gnu::always_inline]] inline void SampleBilinearChannels(const TextureLanes &texture, __m128 u,
                                                          __m128 v, int liveLanes, __m128i &low,
                                                          __m128i &high) {
    const __m128 scale = _mm_set1_ps(256.0f), half = _mm_set1_ps(128.0f);
    __m128i x, y;
    FloorBothToIntLanes(_mm_sub_ps(_mm_mul_ps(_mm_mul_ps(u, texture.width), scale), half),
                        _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(v, texture.height), scale), half), x, y);
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i widthMask = texture.widthMask, heightMask = texture.heightMask;
    const __m128i x0 = _mm_srai_epi32(x, 8), y0 = _mm_srai_epi32(y, 8);
    const __m128i left = _mm_and_si128(x0, widthMask);
    const __m128i topRow = _mm_and_si128(y0, heightMask);
    const __m128i top = _mm_sll_epi32(topRow, texture.widthShift);

    // Each lane's weight in both halves of its 32 bits, then in all four
    // 16-bit channels of its texel.
    const __m128i weightX = _mm_and_si128(x, byteMask), weightY = _mm_and_si128(y, byteMask);
    const __m128i doubledX = _mm_or_si128(weightX, _mm_slli_epi32(weightX, 16));
    const __m128i doubledY = _mm_or_si128(weightY, _mm_slli_epi32(weightY, 16));

    const uint32_t *texels = texture.texels;
    alignas(16) int32_t topLeft[4], bottomLeft[4], lefts[4], rights[4], tops[4], bottoms[4];
    // Almost always no lane is on the last column or the last row: then each
    // lane's four texels are two 64-bit loads, the lower a row below the
    // upper, from one address.
    const __m128i lastColumn = _mm_cmpeq_epi32(left, widthMask);
    const bool inside =
        _mm_movemask_epi8(_mm_or_si128(lastColumn, _mm_cmpeq_epi32(topRow, heightMask))) == 0;
    const bool adjacent = inside || _mm_movemask_epi8(lastColumn) == 0;
    _mm_store_si128(reinterpret_cast<__m128i *>(topLeft), _mm_or_si128(top, left));
    if (!inside) {
        const __m128i bottom = _mm_sll_epi32(
            _mm_and_si128(_mm_add_epi32(y0, _mm_set1_epi32(1)), heightMask), texture.widthShift);
        if (adjacent) {
            _mm_store_si128(reinterpret_cast<__m128i *>(bottomLeft), _mm_or_si128(bottom, left));
        } else {
            _mm_store_si128(reinterpret_cast<__m128i *>(lefts), left);
            _mm_store_si128(reinterpret_cast<__m128i *>(rights),
                            _mm_and_si128(_mm_add_epi32(x0, _mm_set1_epi32(1)), widthMask));
            _mm_store_si128(reinterpret_cast<__m128i *>(tops), top);
            _mm_store_si128(reinterpret_cast<__m128i *>(bottoms), bottom);
        }
    }
    auto filterPair = [&](int lane, __m128i pairWeightX, __m128i pairWeightY)
        __attribute__((always_inline)) {
        if (inside)
            return FilterTwoLanes(AdjacentTexelPairs(texels, topLeft, lane),
                                  AdjacentTexelPairs(texture.texelsBelow, topLeft, lane),
                                  pairWeightX, pairWeightY);
        if (adjacent)
            return FilterTwoLanes(AdjacentTexelPairs(texels, topLeft, lane),
                                  AdjacentTexelPairs(texels, bottomLeft, lane), pairWeightX,
                                  pairWeightY);
        return FilterTwoLanes(TexelPairs(texels, tops, lefts, rights, lane),
                              TexelPairs(texels, bottoms, lefts, rights, lane), pairWeightX,
                              pairWeightY);
    };
    low = _mm_setzero_si128(), high = _mm_setzero_si128();
    if ((liveLanes & 0x3) != 0)
        low = filterPair(0, _mm_unpacklo_epi32(doubledX, doubledX),
                         _mm_unpacklo_epi32(doubledY, doubledY));
    if ((liveLanes & 0xC) != 0)
        high = filterPair(2, _mm_unpackhi_epi32(doubledX, doubledX),
                          _mm_unpackhi_epi32(doubledY, doubledY));
}

// The same as texels, one a lane.
[[gnu::always_inline]] inline __m128i SampleBilinearLanes(const TextureLanes &texture, __m128 u,
                                                          __m128 v, int liveLanes) {
    __m128i low, high;
    SampleBilinearChannels(texture, u, v, liveLanes, low, high);
    return _mm_packus_epi16(low, high);
}

[[gnu::always_inline]] inline __m128i SampleBilinearLanes(const TextureView &view, __m128 u,
                                                          __m128 v, int liveLanes) {
    return SampleBilinearLanes(TextureLanesOf(view), u, v, liveLanes);
}

} // namespace r3d::pipeline

#endif
