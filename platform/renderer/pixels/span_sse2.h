// The spans four pixels at a time in SSE2, the only vector instructions
// every target has: untextured and textured (nearest or bilinear, the texel
// replacing or modulating the colour), flat or Gouraud, with or without the
// depth test, the alpha test and blending (blend_sse2.h). Each lane computes
// exactly what the scalar loop does for its pixel: the same float
// operations in the same order for depth and texture coordinates, the same
// 16.16 integer ramps for colour, the same floor and wrap for texel
// addresses; the depth and alpha tests become lane masks, so random depths
// cost no mispredicted branches. The scalar loop (Span in pixel_pipeline.h)
// is the reference, which the tests compare with bit for bit.
#pragma once

#include "base/sse2_choice.h"

#if R3D_SSE2

#include <stddef.h>
#include <stdint.h>

#include "blend_sse2.h"
#include "channel_ramp.h"
#include "fragment_job.h"
#include "base/frame_colour.h"
#include "r3d.h"
#include "texture_sse2.h"

namespace r3d::pipeline {

// Lane masks of the outcomes the depth function lets pass, as farther and
// the differences between neighbouring outcomes: since nearer implies
// nearer-or-same, pass = farther ^ (nearerOrSame & sameXorFarther) ^
// (nearer & nearerXorSame), four operations instead of six.
struct DepthPassMasks {
    __m128i farther, sameXorFarther, nearerXorSame;
};

[[gnu::always_inline]] inline __m128i MaskIf(bool on) { return _mm_set1_epi32(on ? -1 : 0); }

[[gnu::always_inline]] inline __m128i RampLanes(const ChannelRamp &ramp, int32_t k) {
    return _mm_add_epi32(_mm_set1_epi32(ramp.start + ramp.step * k),
                         _mm_set_epi32(3 * ramp.step, 2 * ramp.step, ramp.step, 0));
}

[[gnu::always_inline]] inline __m128i RampChannel(const ChannelRamp &ramp, int32_t k) {
    return _mm_srli_epi32(_mm_add_epi32(RampLanes(ramp, k), _mm_set1_epi32(0x8000)), 16);
}

// Multiply255 of each 16-bit channel of the texels (lanes 0 and 1 in low,
// 2 and 3 in high, as the bilinear sampler gives them) with the colour
// words' bytes, packed back to words: x * y + 128 and the sum after it stay
// below 2^16.
[[gnu::always_inline]] inline __m128i ModulateUnpacked(__m128i low, __m128i high, __m128i colour) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    // (p + (p >> 8)) >> 8 is (p * 257) >> 16 for every 16-bit p: one
    // multiply-high instead of two shifts and an add.
    auto multiply = [&](__m128i x, __m128i y) __attribute__((always_inline)) {
        const __m128i product = _mm_add_epi16(_mm_mullo_epi16(x, y), half);
        return _mm_mulhi_epu16(product, _mm_set1_epi16(257));
    };
    return _mm_packus_epi16(multiply(low, _mm_unpacklo_epi8(colour, zero)),
                            multiply(high, _mm_unpackhi_epi8(colour, zero)));
}

// Multiply255 of each byte of the texels with the colour words'.
[[gnu::always_inline]] inline __m128i ModulateChannels(__m128i texel, __m128i colour) {
    const __m128i zero = _mm_setzero_si128();
    return ModulateUnpacked(_mm_unpacklo_epi8(texel, zero), _mm_unpackhi_epi8(texel, zero), colour);
}

// The same for red, green and blue, the alpha left 0.
[[gnu::always_inline]] inline __m128i ModulateLanes(__m128i texel, __m128i colour) {
    return _mm_and_si128(ModulateChannels(texel, colour), _mm_set1_epi32(0x00FFFFFF));
}

// UnitsToFixed in four lanes: 0 for NaN and values not above 0.
[[gnu::always_inline]] inline __m128i UnitsToFixedLanes(__m128 units) {
    const __m128i scaled = _mm_cvttps_epi32(_mm_mul_ps(units, _mm_set1_ps(65536.0f)));
    const __m128i full = _mm_castps_si128(_mm_cmpge_ps(units, _mm_set1_ps(255.0f)));
    const __m128i positive = _mm_castps_si128(_mm_cmpgt_ps(units, _mm_setzero_ps()));
    return _mm_and_si128(positive, _mm_or_si128(_mm_and_si128(full, _mm_set1_epi32(255 << 16)),
                                                _mm_andnot_si128(full, scaled)));
}

// RampOf for red, green and blue (and alpha, in the fourth lane) together:
// the same operations lane by lane.
template <int Channels>
[[gnu::always_inline]] inline void ColourRampsOf(__m128 atOrigin, __m128 perX, __m128 perY,
                                                 float dx, float dy, int32_t count,
                                                 ChannelRamp (&ramps)[Channels]) {
    static_assert(Channels == 3 || Channels == 4);
    const __m128 first = _mm_add_ps(_mm_add_ps(atOrigin, _mm_mul_ps(perY, _mm_set1_ps(dy))),
                                    _mm_mul_ps(perX, _mm_set1_ps(dx)));
    const __m128 last =
        _mm_add_ps(first, _mm_mul_ps(perX, _mm_set1_ps(static_cast<float>(count - 1))));
    const __m128i start = UnitsToFixedLanes(first);
    __m128i step = _mm_setzero_si128();
    if (count > 1) {
        const __m128i difference = _mm_sub_epi32(UnitsToFixedLanes(last), start);
        const __m128d divisor = _mm_set1_pd(static_cast<double>(count - 1));
        const __m128i low = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(difference), divisor));
        const __m128i high = _mm_cvttpd_epi32(
            _mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(difference, 0xEE)), divisor));
        step = _mm_unpacklo_epi64(low, high);
    }
    alignas(16) int32_t starts[4], steps[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(starts), start);
    _mm_store_si128(reinterpret_cast<__m128i *>(steps), step);
    for (int channel = 0; channel < Channels; ++channel)
        ramps[channel] = {starts[channel], steps[channel]};
}

// What a triangle's spans share, prepared once per triangle rather than
// per row (stores to the buffers could alias the job, so the compiler
// would not hoist it).
struct Sse2Triangle {
    __m128 colourAtOrigin, colourPerX, colourPerY; // red, green, blue, alpha (blending) or 0
    __m128i flatWord;                              // with the alpha on top when blending
    __m128 depthStep, sStep, tStep, qStep;
    DepthPassMasks passes;
    TextureLanes texture;
    __m128i alphaReference;
    BlendFactors blend; // the general blend's
};

template <uint32_t Code>
[[gnu::always_inline]] inline Sse2Triangle PrepareSse2(const FragmentJob &job) {
    constexpr PipelineKey key = DecodePipeline(Code);
    constexpr bool blending = key.blend != BlendMode::Off;
    const Interpolants &at = job.at;
    Sse2Triangle shared{};
    if constexpr (key.gouraud) {
        const Plane alpha = blending ? at.alpha : Plane{};
        shared.colourAtOrigin =
            _mm_set_ps(alpha.atOrigin, at.blue.atOrigin, at.green.atOrigin, at.red.atOrigin);
        shared.colourPerX = _mm_set_ps(alpha.perX, at.blue.perX, at.green.perX, at.red.perX);
        shared.colourPerY = _mm_set_ps(alpha.perY, at.blue.perY, at.green.perY, at.red.perY);
    }
    shared.flatWord =
        _mm_set1_epi32(static_cast<int32_t>(FrameWord(job.flat.red, job.flat.green, job.flat.blue) |
                                            (blending ? job.flat.alpha << 24 : 0u)));
    if constexpr (key.depth) {
        shared.depthStep = _mm_set1_ps(at.depth.perX);
        const __m128i farther = MaskIf((job.depthFunction & R3dDepthFarther) != 0);
        const __m128i same = MaskIf((job.depthFunction & R3dDepthSame) != 0);
        const __m128i nearer = MaskIf((job.depthFunction & R3dDepthNearer) != 0);
        shared.passes = {farther, _mm_xor_si128(same, farther), _mm_xor_si128(nearer, same)};
    }
    if constexpr (key.filter != TextureFilter::None) {
        shared.sStep = _mm_set1_ps(at.s.perX);
        shared.tStep = _mm_set1_ps(at.t.perX);
        if constexpr (key.perspective) shared.qStep = _mm_set1_ps(at.q.perX);
        shared.texture = TextureLanesOf(job.texture);
        // Texel alphas are 0..255: a reference of 255 or more passes none.
        shared.alphaReference = _mm_set1_epi32(
            static_cast<int32_t>(job.alphaReference < 255u ? job.alphaReference : 255u));
    }
    if constexpr (key.blend == BlendMode::General) shared.blend = BlendFactorsOf(job);
    return shared;
}

// Needs a row of at least four pixels: the last group of a span shorter
// than four, or of a span's last few pixels, is the four pixels ending at
// x1 (or starting at the row's start), with the lanes outside the span's
// remaining pixels writing back what they read.
template <uint32_t Code>
[[gnu::always_inline]] inline void SpanSse2(const FragmentJob &job, const Sse2Triangle &shared,
                                            int32_t y, int32_t x0, int32_t x1) {
    constexpr PipelineKey key = DecodePipeline(Code);
    constexpr bool textured = key.filter != TextureFilter::None;
    constexpr bool blending = key.blend != BlendMode::Off;
    const int32_t count = x1 - x0;
    const Interpolants &at = job.at;
    const float dx = static_cast<float>(x0 - at.originX);
    const float dy = static_cast<float>(y - at.originY);
    const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(job.rowWords);
    uint32_t *colourRow = job.colour + rowStart;
    float *depthRow = job.depth + rowStart;

    ChannelRamp ramps[blending ? 4 : 3] = {};
    if constexpr (key.gouraud)
        ColourRampsOf(shared.colourAtOrigin, shared.colourPerX, shared.colourPerY, dx, dy, count,
                      ramps);
    const ChannelRamp &red = ramps[0], &green = ramps[1], &blue = ramps[2];
    const ChannelRamp &alpha = ramps[blending ? 3 : 0];
    const __m128i flatWord = shared.flatWord;
    const __m128 depthStep = shared.depthStep, sStep = shared.sStep, tStep = shared.tStep,
                 qStep = shared.qStep;
    const DepthPassMasks passes = shared.passes;
    const __m128i alphaReference = shared.alphaReference;
    const BlendFactors blend = shared.blend;
    const TextureLanes texture = shared.texture;
    __m128 depthStart = _mm_setzero_ps();
    if constexpr (key.depth)
        depthStart = _mm_set1_ps(at.depth.atOrigin + at.depth.perY * dy + at.depth.perX * dx);
    __m128 sStart = _mm_setzero_ps(), tStart = _mm_setzero_ps(), qStart = _mm_setzero_ps();
    if constexpr (textured) {
        sStart = _mm_set1_ps(at.s.atOrigin + at.s.perY * dy + at.s.perX * dx);
        tStart = _mm_set1_ps(at.t.atOrigin + at.t.perY * dy + at.t.perX * dx);
        if constexpr (key.perspective)
            qStart = _mm_set1_ps(at.q.atOrigin + at.q.perY * dy + at.q.perX * dx);
    }
    const __m128i laneIndex = _mm_set_epi32(3, 2, 1, 0);

    // The interpolated or flat colour of pixels x0 + k .. x0 + k + 3, the
    // alpha on top when blending reads it.
    auto colourWord = [&](int32_t k) __attribute__((always_inline)) {
        if constexpr (key.gouraud) {
            const __m128i word =
                _mm_or_si128(_mm_or_si128(_mm_slli_epi32(RampChannel(red, k), 16),
                                          _mm_slli_epi32(RampChannel(green, k), 8)),
                             RampChannel(blue, k));
            if constexpr (blending)
                return _mm_or_si128(word, _mm_slli_epi32(RampChannel(alpha, k), 24));
            else
                return word;
        } else {
            return flatWord;
        }
    };

    // Pixels x0 + k .. x0 + k + 3, those of valid lanes drawn.
    // steps: k + lane as floats; colourOf(): the colour words, computed only
    // where the group draws.
    auto group = [&](int32_t k, __m128i valid, __m128 steps, auto colourOf)
        __attribute__((always_inline)) {
        uint32_t *colour = colourRow + (x0 + k);
        float *depth = depthRow + (x0 + k);
        __m128i write = valid;
        __m128 fragment = _mm_setzero_ps(), stored = _mm_setzero_ps();
        if constexpr (key.depth) {
            fragment = _mm_add_ps(depthStart, _mm_mul_ps(depthStep, steps));
            // ClampDepth: max and min return their second operand for NaN.
            fragment = _mm_min_ps(_mm_max_ps(fragment, _mm_setzero_ps()), _mm_set1_ps(1.0f));
            stored = _mm_loadu_ps(depth);
            __m128i nearerOrSame = _mm_castps_si128(_mm_cmple_ps(fragment, stored));
            __m128i nearer = _mm_castps_si128(_mm_cmplt_ps(fragment, stored));
            __m128i pass = _mm_xor_si128(
                _mm_xor_si128(passes.farther, _mm_and_si128(nearerOrSame, passes.sameXorFarther)),
                _mm_and_si128(nearer, passes.nearerXorSame));
            write = _mm_and_si128(pass, write);
        }
        __m128i word;
        if constexpr (textured) {
            // Four pixels all hidden need no texels.
            if (_mm_movemask_ps(_mm_castsi128_ps(write)) == 0) return;
            __m128 s = _mm_add_ps(sStart, _mm_mul_ps(sStep, steps));
            __m128 t = _mm_add_ps(tStart, _mm_mul_ps(tStep, steps));
            if constexpr (key.perspective) {
                __m128 q = _mm_add_ps(qStart, _mm_mul_ps(qStep, steps));
                __m128 usable = _mm_cmpgt_ps(q, _mm_set1_ps(1e-30f));
                __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), q);
                inverse = _mm_or_ps(_mm_and_ps(usable, inverse),
                                    _mm_andnot_ps(usable, _mm_set1_ps(1e30f)));
                s = _mm_mul_ps(s, inverse);
                t = _mm_mul_ps(t, inverse);
            }
            // Without blending the colour words' alpha is 0, so the
            // modulated alpha comes out 0 as the frame word needs.
            const int live = _mm_movemask_ps(_mm_castsi128_ps(write));
            if constexpr (key.filter == TextureFilter::Bilinear && key.modulate && !key.alphaTest) {
                // The sampler's 16-bit channels go straight to the multiply.
                __m128i low, high;
                SampleBilinearChannels(texture, s, t, live, low, high);
                word = ModulateUnpacked(low, high, colourOf());
            } else {
                const __m128i texel = key.filter == TextureFilter::Bilinear
                                          ? SampleBilinearLanes(texture, s, t, live)
                                          : SampleNearestLanes(texture, s, t);
                if constexpr (key.alphaTest)
                    write = _mm_and_si128(
                        write, _mm_cmpgt_epi32(_mm_srli_epi32(texel, 24), alphaReference));
                if constexpr (key.modulate)
                    word = ModulateChannels(texel, colourOf());
                else if constexpr (blending)
                    word = texel;
                else
                    word = _mm_and_si128(texel, _mm_set1_epi32(0x00FFFFFF));
            }
        } else {
            word = colourOf();
        }
        if constexpr (key.depth) {
            __m128 writeDepth = _mm_castsi128_ps(write);
            _mm_storeu_ps(depth, _mm_or_ps(_mm_and_ps(writeDepth, fragment),
                                           _mm_andnot_ps(writeDepth, stored)));
        }
        __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(colour));
        if constexpr (blending) word = BlendLanes<key.blend>(word, old, blend);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(colour),
                         _mm_or_si128(_mm_and_si128(write, word), _mm_andnot_si128(write, old)));
    };

    // Whole groups carry their lanes' values from one group to the next:
    // the steps (integers below 2^24, exact in float) by 4, the ramps (the
    // rounding of RampChannel added once) by four steps. Within a span a
    // ramp lies in [0, 255.5 * 2^16), so each channel is a mask or a shift
    // and a mask of it.
    __m128 steps = _mm_cvtepi32_ps(laneIndex);
    __m128i redLanes{}, greenLanes{}, blueLanes{}, alphaLanes{};
    __m128i redStep{}, greenStep{}, blueStep{}, alphaStep{};
    if constexpr (key.gouraud) {
        const __m128i rounding = _mm_set1_epi32(0x8000);
        redLanes = _mm_add_epi32(RampLanes(red, 0), rounding);
        greenLanes = _mm_add_epi32(RampLanes(green, 0), rounding);
        blueLanes = _mm_add_epi32(RampLanes(blue, 0), rounding);
        redStep = _mm_set1_epi32(4 * red.step);
        greenStep = _mm_set1_epi32(4 * green.step);
        blueStep = _mm_set1_epi32(4 * blue.step);
        if constexpr (blending) {
            alphaLanes = _mm_add_epi32(RampLanes(alpha, 0), rounding);
            alphaStep = _mm_set1_epi32(4 * alpha.step);
        }
    }
    auto carriedColour = [&]() __attribute__((always_inline)) {
        if constexpr (key.gouraud) {
            const __m128i word = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(redLanes, _mm_set1_epi32(0x00FF0000)),
                             _mm_and_si128(_mm_srli_epi32(greenLanes, 8), _mm_set1_epi32(0xFF00))),
                _mm_srli_epi32(blueLanes, 16));
            if constexpr (blending)
                return _mm_or_si128(
                    word, _mm_and_si128(_mm_slli_epi32(alphaLanes, 8), _mm_set1_epi32(-0x1000000)));
            else
                return word;
        } else {
            return flatWord;
        }
    };
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        group(k, _mm_set1_epi32(-1), steps, carriedColour);
        steps = _mm_add_ps(steps, _mm_set1_ps(4.0f));
        if constexpr (key.gouraud) {
            redLanes = _mm_add_epi32(redLanes, redStep);
            greenLanes = _mm_add_epi32(greenLanes, greenStep);
            blueLanes = _mm_add_epi32(blueLanes, blueStep);
            if constexpr (blending) alphaLanes = _mm_add_epi32(alphaLanes, alphaStep);
        }
    }
    if (k < count) {
        const int32_t first = x1 >= 4 ? x1 - 4 : 0;
        const __m128i columns = _mm_add_epi32(_mm_set1_epi32(first), laneIndex);
        const __m128i valid = _mm_and_si128(_mm_cmpgt_epi32(columns, _mm_set1_epi32(x0 + k - 1)),
                                            _mm_cmplt_epi32(columns, _mm_set1_epi32(x1)));
        const int32_t last = first - x0;
        group(
            last, valid, _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(last), laneIndex)),
            [&]() __attribute__((always_inline)) { return colourWord(last); });
    }
}

} // namespace r3d::pipeline

#endif
