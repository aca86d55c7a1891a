// What the tests of the SSE2 fast paths against their plain references
// share: bit patterns of floats and doubles, the special and edge values the
// comparisons go through, pseudo-random frames and stored depths at the
// edges of the depth test, and one span drawn both by the four-lane span
// (SpanSse2) and by the pixel-by-pixel loop (Span, the reference), compared
// word for word and bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <limits>
#include <string>
#include <vector>

#include "pixels/pixel_pipeline.h"

namespace r3d_test::lanes {

inline uint32_t Hash(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352du;
    value ^= value >> 15;
    value *= 0x846ca68bu;
    return value ^ (value >> 16);
}

inline uint32_t Bits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline uint64_t Bits(double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float FloatFromBits(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

inline float NextUp(float value) { return FloatFromBits(Bits(value) + 1); }   // value > 0
inline float NextDown(float value) { return FloatFromBits(Bits(value) - 1); } // value > 0

// Floats where conversions, clamps and floors change their answer: zeros of
// both signs, denormals, integers and halves and their neighbours, 255 and
// 1 (the colour clamps), 2^23 and 2^24 (where floats stop having fractions),
// +-2^30 (the limits of FloorToInt) and +-2^31 (of a 32-bit conversion),
// the largest floats, infinities and NaNs of both signs and payloads.
inline std::vector<float> EdgeFloats() {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 std::numeric_limits<float>::denorm_min(),
                                 -std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 -std::numeric_limits<float>::min(),
                                 1e-30f,
                                 1.5e-30f,
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(),
                                 inf,
                                 -inf,
                                 FloatFromBits(0x7FC00000u),
                                 FloatFromBits(0xFFC00000u),
                                 FloatFromBits(0x7F800001u),
                                 FloatFromBits(0xFFBFFFFFu),
                                 1e30f,
                                 -1e30f,
                                 3.0e9f,
                                 -3.0e9f};
    for (float magnitude :
         {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 100.5f, 127.5f, 254.5f, 255.0f, 256.0f, 65535.0f,
          65536.0f, 8388608.0f, 16777216.0f, 1073741824.0f, 2147483648.0f}) {
        for (float value : {magnitude, NextUp(magnitude), NextDown(magnitude)}) {
            values.push_back(value);
            values.push_back(-value);
        }
    }
    for (float fraction : {1.0f / 255.0f, 0.25f, 0.999f})
        values.push_back(fraction), values.push_back(-fraction);
    return values;
}

// Floats of every exponent and sign, from their bits.
inline std::vector<float> ScatteredFloats(int count, uint32_t seed) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(FloatFromBits(Hash(static_cast<uint32_t>(i) * 2654435761u + seed)));
    return values;
}

constexpr int32_t kFrameRows = 3;

struct Frame {
    int32_t width;
    std::vector<uint32_t> colour;
    std::vector<float> depth;
};

// Colour words with every bit pseudo-random (the byte above blue too, which
// the spans never write) and depths in [0, 1).
inline Frame MakeFrame(int32_t width, uint32_t seed = 0) {
    Frame frame{width, {}, {}};
    const uint32_t size = static_cast<uint32_t>(width) * kFrameRows;
    for (uint32_t i = 0; i < size; ++i) {
        frame.colour.push_back(Hash(i + seed));
        frame.depth.push_back(static_cast<float>(Hash(i + seed + 1000u) % 1000u) / 1000.0f);
    }
    return frame;
}

// Where a span goes: its row and columns in a frame of frameWidth pixels.
struct Placement {
    int32_t frameWidth, y, x0, x1;
};

// Spans 1..9 wide and a few longer ones (several whole groups and a last
// one that overlaps them), at the start and the end of a row, one pixel in
// from each and in the middle, in frames 4..17 pixels wide. A span at a
// row's start lies on the frame's first row and one at a row's end on its
// last (the ends of the buffers), the others on the middle row.
inline std::vector<Placement> SpanPlacements() {
    std::vector<Placement> placements;
    for (int32_t frameWidth : {4, 5, 6, 7, 8, 9, 12, 17}) {
        for (int32_t width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 17}) {
            if (width > frameWidth) continue;
            std::vector<int32_t> lefts;
            for (int32_t left :
                 {0, frameWidth - width, 1, frameWidth - width - 1, (frameWidth - width) / 2}) {
                if (left < 0 || left + width > frameWidth) continue;
                bool seen = false;
                for (int32_t other : lefts)
                    seen = seen || other == left;
                if (!seen) lefts.push_back(left);
            }
            for (int32_t left : lefts) {
                const bool atStart = left == 0, atEnd = left + width == frameWidth;
                if (atStart) placements.push_back({frameWidth, 0, left, left + width});
                if (atEnd) placements.push_back({frameWidth, kFrameRows - 1, left, left + width});
                if (!atStart && !atEnd) placements.push_back({frameWidth, 1, left, left + width});
            }
        }
    }
    return placements;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Depth planes through the clamps at 0 and 1, flat at them, of negative
// zero, NaN and infinite step.
struct DepthPlane {
    const char *name;
    r3d::Plane depth;
};

inline const DepthPlane kDepthPlanes[] = {
    {"inside", {0.5f, 0.07f, -0.2f}},     {"through 1", {0.8f, 0.13f, 0.05f}},
    {"through 0", {0.2f, -0.11f, 0.1f}},  {"flat 0", {0.0f, 0.0f, 0.0f}},
    {"flat 1", {1.0f, 0.0f, 0.0f}},       {"negative zero", {-0.0f, -0.0f, 0.0f}},
    {"not a number", {kNaN, 0.1f, 0.0f}}, {"infinite step", {0.5f, kInfinity, 0.0f}},
};

// The fragment depth the scalar loop computes for pixel x of a span that
// starts at x0, before the clamp.
inline float FragmentDepth(const r3d::FragmentJob &job, const Placement &placement, int32_t x) {
    const r3d::Plane &plane = job.at.depth;
    const float dx = static_cast<float>(placement.x0 - job.at.originX);
    const float dy = static_cast<float>(placement.y - job.at.originY);
    const float start = plane.atOrigin + plane.perY * dy + plane.perX * dx;
    return start + plane.perX * static_cast<float>(x - placement.x0);
}

enum class StoredDepth { Random, Equal, OneUnitAway, Special };

inline const StoredDepth kStoredDepths[] = {StoredDepth::Random, StoredDepth::Equal,
                                            StoredDepth::OneUnitAway, StoredDepth::Special};

inline const char *NameOf(StoredDepth stored) {
    switch (stored) {
    case StoredDepth::Random: return "random stored depths";
    case StoredDepth::Equal: return "stored depths equal to the fragment's";
    case StoredDepth::OneUnitAway: return "stored depths one unit in the last place away";
    default: return "special stored depths";
    }
}

// The stored depths of the span's row: the frame's own, or made from the
// fragment's (clamped, as the test compares it).
inline Frame FrameWithDepths(const r3d::FragmentJob &job, const Placement &placement,
                             StoredDepth stored) {
    Frame frame = MakeFrame(placement.frameWidth, static_cast<uint32_t>(placement.x0 * 31));
    if (stored == StoredDepth::Random) return frame;
    const float specials[] = {
        kNaN, -0.0f, 0.0f, 1.0f, 2.0f, -1.0f, kInfinity, -kInfinity, FloatFromBits(1), 0.5f};
    for (int32_t x = 0; x < placement.frameWidth; ++x) {
        const float fragment = r3d::pipeline::ClampDepth(FragmentDepth(job, placement, x));
        float &depth = frame.depth[static_cast<size_t>(placement.y * placement.frameWidth + x)];
        switch (stored) {
        case StoredDepth::Equal: depth = fragment; break;
        case StoredDepth::OneUnitAway: {
            // Alternately nearer, equal and farther by the least step.
            const uint32_t bits = Bits(fragment);
            const int32_t phase = x % 3;
            if (phase == 1 || bits == 0)
                depth = fragment;
            else
                depth = FloatFromBits(phase == 0 ? bits - 1 : bits + 1);
            break;
        }
        default:
            depth = specials[static_cast<size_t>(x) % (sizeof specials / sizeof specials[0])];
            break;
        }
    }
    return frame;
}

inline std::string Hex(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

inline std::string Describe(const Placement &placement) {
    return "frame " + std::to_string(placement.frameWidth) + " wide, row " +
           std::to_string(placement.y) + ", span [" + std::to_string(placement.x0) + ", " +
           std::to_string(placement.x1) + ")";
}

#if R3D_SSE2

// Draws the span into two copies of frame, with the four-lane span and with
// the scalar loop; job's buffers and row length are replaced by the frame's.
// Every colour word and every depth bit must agree.
template <uint32_t Code>
testing::AssertionResult SpanLanesMatch(r3d::FragmentJob job, const Frame &frame,
                                        const Placement &placement) {
    Frame scalar = frame, lanes = frame;
    job.rowWords = frame.width;
    job.colour = scalar.colour.data();
    job.depth = scalar.depth.data();
    r3d::pipeline::Span<Code>(job, placement.y, placement.x0, placement.x1);
    job.colour = lanes.colour.data();
    job.depth = lanes.depth.data();
    const r3d::pipeline::Sse2Triangle shared = r3d::pipeline::PrepareSse2<Code>(job);
    r3d::pipeline::SpanSse2<Code>(job, shared, placement.y, placement.x0, placement.x1);
    for (size_t i = 0; i < frame.colour.size(); ++i) {
        const int32_t x = static_cast<int32_t>(i) % frame.width;
        const int32_t y = static_cast<int32_t>(i) / frame.width;
        if (lanes.colour[i] != scalar.colour[i])
            return testing::AssertionFailure()
                   << Describe(placement) << ": colour at (" << x << ", " << y << ") is "
                   << Hex(lanes.colour[i]) << " from the lanes, " << Hex(scalar.colour[i])
                   << " from the scalar loop (was " << Hex(frame.colour[i]) << ")";
        if (Bits(lanes.depth[i]) != Bits(scalar.depth[i]))
            return testing::AssertionFailure()
                   << Describe(placement) << ": depth at (" << x << ", " << y << ") is "
                   << lanes.depth[i] << " (" << Hex(Bits(lanes.depth[i])) << ") from the lanes, "
                   << scalar.depth[i] << " (" << Hex(Bits(scalar.depth[i]))
                   << ") from the scalar loop";
    }
    return testing::AssertionSuccess();
}

#endif

} // namespace r3d_test::lanes
