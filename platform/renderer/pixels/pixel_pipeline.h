// The per-pixel stage, specialised at compile time for one state
// combination: texture fetch, alpha test, depth test and write, colour from
// the texture and the interpolated or flat colour, blending, and the write.
// Spans walk one row of a triangle, inline in the walk of its rows; the
// fragment form takes the pixels of
// lines and points with their values already interpolated.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "channel_ramp.h"
#include "fragment_job.h"
#include "base/frame_colour.h"
#include "setup/triangle_walk.h"
#include "r3d.h"
#include "span_sse2.h"
#include "texture.h"
#include "triangle_prefetch.h"

namespace r3d::pipeline {

#define R3D_INLINE inline __attribute__((always_inline))

struct Inputs {
    uint32_t red, green, blue, alpha;
    float depth, u, v;
};

R3D_INLINE uint32_t Divide255(uint32_t value) { // value <= 255 * 255, rounded
    value += 128;
    return (value + (value >> 8)) >> 8;
}

R3D_INLINE uint32_t Factor(uint32_t factor, uint32_t source, uint32_t destination,
                           uint32_t sourceAlpha) {
    switch (factor) {
    case R3dBlendZero: return 0;
    case R3dBlendOne: return 255;
    case R3dBlendSourceColour: return source;
    case R3dBlendInverseSourceColour: return 255 - source;
    case R3dBlendSourceAlpha: return sourceAlpha;
    case R3dBlendInverseSourceAlpha: return 255 - sourceAlpha;
    case R3dBlendDestinationColour: return destination;
    default: return 255 - destination;
    }
}

R3D_INLINE uint32_t BlendChannel(const FragmentJob &job, uint32_t source, uint32_t destination,
                                 uint32_t sourceAlpha) {
    uint32_t sum = source * Factor(job.sourceBlend, source, destination, sourceAlpha) +
                   destination * Factor(job.destinationBlend, source, destination, sourceAlpha);
    uint32_t result = (sum + 127) / 255;
    return result > 255 ? 255 : result;
}

R3D_INLINE float ClampDepth(float depth) { // NaN gives 0
    float low = depth > 0.0f ? depth : 0.0f;
    return low < 1.0f ? low : 1.0f;
}

template <uint32_t Code>
R3D_INLINE void ShadePixel(const FragmentJob &job, uint32_t *colourPixel, float *depthPixel,
                           const Inputs &in) {
    constexpr PipelineKey key = DecodePipeline(Code);
    uint32_t red, green, blue, alpha;
    if constexpr (key.gouraud) {
        red = in.red, green = in.green, blue = in.blue, alpha = in.alpha;
    } else {
        red = job.flat.red, green = job.flat.green, blue = job.flat.blue, alpha = job.flat.alpha;
    }
    if constexpr (key.filter != TextureFilter::None) {
        uint32_t texel = key.filter == TextureFilter::Bilinear
                             ? SampleBilinear(job.texture, in.u, in.v)
                             : SampleNearest(job.texture, in.u, in.v);
        uint32_t texelAlpha = texel >> 24;
        if constexpr (key.alphaTest) {
            if (texelAlpha <= job.alphaReference) return;
        }
        uint32_t texelRed = (texel >> 16) & 0xFFu, texelGreen = (texel >> 8) & 0xFFu,
                 texelBlue = texel & 0xFFu;
        if constexpr (key.modulate) {
            red = Multiply255(red, texelRed);
            green = Multiply255(green, texelGreen);
            blue = Multiply255(blue, texelBlue);
            alpha = Multiply255(alpha, texelAlpha);
        } else {
            red = texelRed, green = texelGreen, blue = texelBlue, alpha = texelAlpha;
        }
    }
    // Untextured, the depth test selects rather than branches, so random
    // depths cost no mispredicted branches: a failing pixel writes back the
    // colour and depth it read. Textured, a failing pixel returns before
    // its colour write.
    uint32_t depthFailMask = 0; // all ones when the pixel fails the depth test
    if constexpr (key.depth) {
        float depth = ClampDepth(in.depth);
        float stored = *depthPixel;
        // R3dDepthFarther, R3dDepthSame or R3dDepthNearer (1, 2, 4); unordered
        // compares count as farther.
        static_assert(R3dDepthFarther == 1 && R3dDepthSame == 2 && R3dDepthNearer == 4,
                      "the outcome is computed as one of the depth function's bits");
        uint32_t outcome = 1u + static_cast<uint32_t>(depth <= stored) +
                           2u * static_cast<uint32_t>(depth < stored);
        uint32_t pass = (job.depthFunction & outcome) != 0 ? 1u : 0u;
        if constexpr (key.filter != TextureFilter::None) {
            if (pass == 0) return;
            *depthPixel = depth;
        } else {
            depthFailMask = pass - 1u;
            *depthPixel = pass != 0 ? depth : stored;
        }
    }
    if constexpr (key.blend == BlendMode::SourceAlpha) {
        uint32_t destination = *colourPixel;
        uint32_t inverseAlpha = 255 - alpha;
        red = Divide255(red * alpha + ((destination >> 16) & 0xFFu) * inverseAlpha);
        green = Divide255(green * alpha + ((destination >> 8) & 0xFFu) * inverseAlpha);
        blue = Divide255(blue * alpha + (destination & 0xFFu) * inverseAlpha);
    } else if constexpr (key.blend == BlendMode::General) {
        uint32_t destination = *colourPixel;
        red = BlendChannel(job, red, (destination >> 16) & 0xFFu, alpha);
        green = BlendChannel(job, green, (destination >> 8) & 0xFFu, alpha);
        blue = BlendChannel(job, blue, destination & 0xFFu, alpha);
    }
    if constexpr (key.depth)
        *colourPixel =
            (FrameWord(red, green, blue) & ~depthFailMask) | (*colourPixel & depthFailMask);
    else
        *colourPixel = FrameWord(red, green, blue);
}

template <uint32_t Code>
R3D_INLINE void Span(const FragmentJob &job, int32_t y, int32_t x0, int32_t x1) {
    constexpr PipelineKey key = DecodePipeline(Code);
    const int32_t count = x1 - x0;
    if (count <= 0) return;
    const Interpolants &at = job.at;
    const float dx = static_cast<float>(x0 - at.originX);
    const float dy = static_cast<float>(y - at.originY);
    const size_t rowStart =
        static_cast<size_t>(y) * static_cast<size_t>(job.rowWords) + static_cast<size_t>(x0);
    uint32_t *colour = job.colour + rowStart;
    float *depth = job.depth + rowStart;

    ChannelRamp red{}, green{}, blue{}, alpha{};
    if constexpr (key.gouraud) {
        red = RampOf(at.red, dx, dy, count);
        green = RampOf(at.green, dx, dy, count);
        blue = RampOf(at.blue, dx, dy, count);
        alpha = RampOf(at.alpha, dx, dy, count);
    }
    float depthStart = 0.0f, sStart = 0.0f, tStart = 0.0f, qStart = 1.0f;
    if constexpr (key.depth)
        depthStart = at.depth.atOrigin + at.depth.perY * dy + at.depth.perX * dx;
    if constexpr (key.filter != TextureFilter::None) {
        sStart = at.s.atOrigin + at.s.perY * dy + at.s.perX * dx;
        tStart = at.t.atOrigin + at.t.perY * dy + at.t.perX * dx;
        if constexpr (key.perspective) qStart = at.q.atOrigin + at.q.perY * dy + at.q.perX * dx;
    }

    for (int32_t k = 0; k < count; ++k) {
        const float step = static_cast<float>(k);
        Inputs in{};
        if constexpr (key.gouraud) {
            in.red = RampAt(red, k);
            in.green = RampAt(green, k);
            in.blue = RampAt(blue, k);
            in.alpha = RampAt(alpha, k);
        }
        if constexpr (key.depth) in.depth = depthStart + at.depth.perX * step;
        if constexpr (key.filter != TextureFilter::None) {
            float s = sStart + at.s.perX * step;
            float t = tStart + at.t.perX * step;
            if constexpr (key.perspective) {
                float q = qStart + at.q.perX * step;
                float inverse = q > 1e-30f ? 1.0f / q : 1e30f;
                s *= inverse;
                t *= inverse;
            }
            in.u = s;
            in.v = t;
        }
        ShadePixel<Code>(job, colour + k, depth + k, in);
    }
}

// The rows of one triangle, each span drawn inline: four pixels at a time
// (every combination has an SSE2 span) where rows are at least four pixels
// wide, else pixel by pixel; the lines under a small triangle asked for
// first.
template <uint32_t Code>
void Rows(const FragmentJob &job, const TriangleSetup &setup, int32_t rowBegin, int32_t rowEnd) {
    PrefetchTriangle<DecodePipeline(Code).depth>(job, setup, rowBegin, rowEnd);
#if R3D_SSE2
    if (job.rowWords >= 4) {
        const Sse2Triangle shared = PrepareSse2<Code>(job);
        // Inline by force, so that the walk calls nothing per row: the
        // bilinear span is larger than the compiler inlines by itself.
        auto span = [&](int32_t y, int32_t x0, int32_t x1) __attribute__((always_inline)) {
            SpanSse2<Code>(job, shared, y, x0, x1);
        };
        WalkRows(setup, rowBegin, rowEnd, span);
        return;
    }
#endif
    WalkRows(setup, rowBegin, rowEnd,
             [&](int32_t y, int32_t x0, int32_t x1) { Span<Code>(job, y, x0, x1); });
}

template <uint32_t Code>
void Fragments(const FragmentJob &job, const PointFragment *fragments, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const PointFragment &fragment = fragments[i];
        size_t offset = static_cast<size_t>(fragment.y) * static_cast<size_t>(job.rowWords) +
                        static_cast<size_t>(fragment.x);
        Inputs in{fragment.red,   fragment.green, fragment.blue, fragment.alpha,
                  fragment.depth, fragment.u,     fragment.v};
        ShadePixel<Code>(job, job.colour + offset, job.depth + offset, in);
    }
}

} // namespace r3d::pipeline
