// Blending for the SSE2 spans (span_sse2.h): four pixels at a time on
// 16-bit channels, two pixels a register. Each channel gets exactly what
// ShadePixel in pixel_pipeline.h, the reference, computes: Divide255 for
// the source-alpha blend, and BlendChannel's rounded, saturated sum of two
// factors for the general blend.
#pragma once

#include "base/sse2_choice.h"

#if R3D_SSE2

#include <stdint.h>

#include "fragment_job.h"
#include "r3d.h"

namespace r3d::pipeline {

// One blend factor as lane masks, so that a group picks it without a
// branch: the source colour, the source alpha or the destination colour
// (or none: zero), then 255 - x taken as x ^ 255 (channels are 0..255);
// one is zero inverted.
struct FactorLanes {
    __m128i source, alpha, destination, invert;
};

struct BlendFactors {
    FactorLanes source, destination;
};

[[gnu::always_inline]] inline FactorLanes FactorLanesOf(uint32_t factor) {
    const __m128i on = _mm_set1_epi16(-1), off = _mm_setzero_si128(), flip = _mm_set1_epi16(255);
    switch (factor) { // the cases of Factor, its default included
    case R3dBlendZero: return {off, off, off, off};
    case R3dBlendOne: return {off, off, off, flip};
    case R3dBlendSourceColour: return {on, off, off, off};
    case R3dBlendInverseSourceColour: return {on, off, off, flip};
    case R3dBlendSourceAlpha: return {off, on, off, off};
    case R3dBlendInverseSourceAlpha: return {off, on, off, flip};
    case R3dBlendDestinationColour: return {off, off, on, off};
    default: return {off, off, on, flip};
    }
}

[[gnu::always_inline]] inline BlendFactors BlendFactorsOf(const FragmentJob &job) {
    return {FactorLanesOf(job.sourceBlend), FactorLanesOf(job.destinationBlend)};
}

[[gnu::always_inline]] inline __m128i FactorChannels(const FactorLanes &factor, __m128i source,
                                                     __m128i alpha, __m128i destination) {
    const __m128i picked = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(source, factor.source), _mm_and_si128(alpha, factor.alpha)),
        _mm_and_si128(destination, factor.destination));
    return _mm_xor_si128(picked, factor.invert);
}

// Divide255(source * alpha + destination * (255 - alpha)): the sum and
// the 128 added stay at most 65153, and the sum after it below 2^16.
[[gnu::always_inline]] inline __m128i SourceAlphaChannels(__m128i source, __m128i alpha,
                                                          __m128i destination) {
    const __m128i inverse = _mm_xor_si128(alpha, _mm_set1_epi16(255));
    const __m128i sourceTerm = _mm_add_epi16(_mm_mullo_epi16(source, alpha), _mm_set1_epi16(128));
    const __m128i value = _mm_add_epi16(sourceTerm, _mm_mullo_epi16(destination, inverse));
    return _mm_srli_epi16(_mm_add_epi16(value, _mm_srli_epi16(value, 8)), 8);
}

// BlendChannel: (sum + 127) / 255, at most 255. Each product is at most
// 65025; their sum, saturated at 65535, and the 127 added saturate only
// where the quotient is 256 or more anyway. Division by 255 of a 16-bit
// value is exactly (value * 0x8081) >> 23.
[[gnu::always_inline]] inline __m128i GeneralChannels(const BlendFactors &factors, __m128i source,
                                                      __m128i alpha, __m128i destination) {
    const __m128i sourceFactor = FactorChannels(factors.source, source, alpha, destination);
    const __m128i destinationFactor =
        FactorChannels(factors.destination, source, alpha, destination);
    const __m128i sum = _mm_adds_epu16(_mm_mullo_epi16(source, sourceFactor),
                                       _mm_mullo_epi16(destination, destinationFactor));
    const __m128i rounded = _mm_adds_epu16(sum, _mm_set1_epi16(127));
    const __m128i quotient =
        _mm_srli_epi16(_mm_mulhi_epu16(rounded, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    return _mm_min_epi16(quotient, _mm_set1_epi16(255));
}

// The blended frame words of four pixels: source holds each lane's colour
// as 0xAARRGGBB (the alpha its blending alpha), destination the words read
// from the frame, whose top byte the result leaves 0.
template <BlendMode Mode>
[[gnu::always_inline]] inline __m128i BlendLanes(__m128i source, __m128i destination,
                                                 const BlendFactors &factors) {
    static_assert(Mode != BlendMode::Off);
    const __m128i zero = _mm_setzero_si128();
    auto blend = [&](__m128i sourcePair, __m128i destinationPair) __attribute__((always_inline)) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sourcePair, 0xFF), 0xFF);
        if constexpr (Mode == BlendMode::SourceAlpha)
            return SourceAlphaChannels(sourcePair, alpha, destinationPair);
        else
            return GeneralChannels(factors, sourcePair, alpha, destinationPair);
    };
    const __m128i low =
        blend(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(destination, zero));
    const __m128i high =
        blend(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(destination, zero));
    return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
}

} // namespace r3d::pipeline

#endif
