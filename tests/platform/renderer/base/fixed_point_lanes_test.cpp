// The fast paths of fixed_point.h and the floors of texture_sse2.h against
// their references: the floor divisions of the edge walk (one double
// division corrected, and two of them in SSE2 lanes) against the exact
// integer FloorDiv at every rounding edge of the quotient; the snapping of
// vertex pairs in lanes against SnapToSubpixel at every half unit and its
// neighbours over the guard band; the four-lane floors against FloorToInt
// for NaN, signed zeros, infinities, huge values and the limits.
#include "lane_compare.h"

#include <stdint.h>

#include <vector>

#include "base/fixed_point.h"
#include "pixels/texture_sse2.h"

namespace {

using r3d_test::lanes::Bits;
using r3d_test::lanes::EdgeFloats;
using r3d_test::lanes::Hash;
using r3d_test::lanes::Hex;
using r3d_test::lanes::NextDown;
using r3d_test::lanes::NextUp;
using r3d_test::lanes::ScatteredFloats;

// The denominators of the edge walk (256 x the rows an edge spans, up to
// 2^33) and of plain divisions, and the numerators around every multiple of
// them for quotients from 0 to +-2^30: the multiple itself and one either
// side, half a denominator either side, and a denominator less one.
std::vector<int64_t> Denominators() {
    std::vector<int64_t> denominators = {1, 2, 3, 255, 256, 257, 65535, 65536};
    for (int64_t rows :
         {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{7}, int64_t{255}, int64_t{65535},
          int64_t{1} << 20, (int64_t{1} << 25) - 1, (int64_t{1} << 25)})
        denominators.push_back(r3d::kSubpixel * rows);
    for (uint32_t i = 0; i < 8; ++i)
        denominators.push_back(1 + static_cast<int64_t>(Hash(i) % (1u << 30)) * 8);
    return denominators;
}

std::vector<int64_t> Numerators(int64_t denominator) {
    std::vector<int64_t> quotients = {
        0, 1, 2, 3, 127, 128, 16383, 16384, int64_t{1} << 25, (int64_t{1} << 30) - 1};
    for (uint32_t i = 0; i < 6; ++i)
        quotients.push_back(Hash(i * 17u + 3u) % (1u << 30));
    std::vector<int64_t> numerators;
    const int64_t limit = int64_t{1} << 50; // the guard band's bound on the walk's numerators
    for (int64_t quotient : quotients) {
        if (quotient != 0 && denominator > limit / quotient) continue;
        for (int64_t sign : {1, -1}) {
            const int64_t multiple = sign * quotient * denominator;
            for (int64_t offset : {int64_t{0}, int64_t{1}, int64_t{-1}, denominator / 2,
                                   -denominator / 2, denominator - 1, 1 - denominator}) {
                const int64_t numerator = multiple + offset;
                if (numerator > -limit && numerator < limit) numerators.push_back(numerator);
            }
        }
    }
    return numerators;
}

TEST(FixedPointLanes, BoundedFloorDivisionIsTheExactFloorAtEveryRoundingEdge) {
    for (int64_t denominator : Denominators()) {
        for (int64_t numerator : Numerators(denominator)) {
            int64_t remainder = -1;
            const int64_t quotient = r3d::FloorDivBounded(numerator, denominator, remainder);
            ASSERT_EQ(quotient, r3d::FloorDiv(numerator, denominator))
                << numerator << " / " << denominator;
            ASSERT_EQ(remainder, numerator - quotient * denominator)
                << numerator << " / " << denominator;
        }
    }
}

#if R3D_SSE2

TEST(FixedPointLanes, FloorDivisionPairInLanesMatchesTheReference) {
    for (int64_t denominator : Denominators()) {
        const std::vector<int64_t> numerators = Numerators(denominator);
        for (size_t i = 0; i < numerators.size(); ++i) {
            // Every numerator in both lanes, each against another one.
            const int64_t first = numerators[i];
            const int64_t second = numerators[(i * 7 + 3) % numerators.size()];
            int64_t reference[4], lanes[4];
            r3d::FloorDivBoundedPairReference(first, second, denominator, reference[0],
                                              reference[1], reference[2], reference[3]);
            r3d::FloorDivBoundedPairSse2(first, second, denominator, lanes[0], lanes[1], lanes[2],
                                         lanes[3]);
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(lanes[k], reference[k])
                    << "(" << first << ", " << second << ") / " << denominator << ", output " << k;
            ASSERT_EQ(reference[0], r3d::FloorDiv(first, denominator));
            ASSERT_EQ(reference[2], r3d::FloorDiv(second, denominator));
        }
    }
}

// Coordinates of the guard band: every half unit of 1/256 pixel (where the
// snap rounds) and its float neighbours, near 0, near the frame and near
// +-32768, and floats scattered over the band.
std::vector<float> SnapCoordinates() {
    std::vector<float> coordinates = {0.0f,
                                      -0.0f,
                                      32768.0f,
                                      -32768.0f,
                                      std::numeric_limits<float>::denorm_min(),
                                      -std::numeric_limits<float>::denorm_min()};
    for (float centre : {0.0f, 1.0f, 639.0f, 16383.0f, 32760.0f}) {
        for (int32_t unit = -24; unit <= 24; ++unit) {
            for (float sign : {1.0f, -1.0f}) {
                const float half = sign * (centre + (static_cast<float>(unit) + 0.5f) / 256.0f);
                coordinates.push_back(half);
                if (half != 0.0f) {
                    const float magnitude = half < 0.0f ? -half : half;
                    coordinates.push_back(sign * NextUp(magnitude));
                    coordinates.push_back(sign * NextDown(magnitude));
                }
            }
        }
    }
    for (uint32_t i = 0; i < 4096; ++i)
        coordinates.push_back(static_cast<float>(static_cast<int32_t>(Hash(i) % 65536u) - 32768) +
                              static_cast<float>(Hash(i + 9000u) % 4096u) / 4096.0f);
    return coordinates;
}

TEST(FixedPointLanes, SnappingPairsInLanesMatchesTheReference) {
    const std::vector<float> coordinates = SnapCoordinates();
    for (size_t i = 0; i < coordinates.size(); ++i) {
        const float x = coordinates[i], y = coordinates[(i * 13 + 5) % coordinates.size()];
        int64_t referenceX = 0, referenceY = 0, lanesX = 1, lanesY = 1;
        r3d::SnapPairToSubpixelReference(x, y, referenceX, referenceY);
        r3d::SnapPairToSubpixelSse2(x, y, lanesX, lanesY);
        ASSERT_EQ(lanesX, referenceX) << "x " << x << " (" << Hex(Bits(x)) << ")";
        ASSERT_EQ(lanesY, referenceY) << "y " << y << " (" << Hex(Bits(y)) << ")";
    }
}

std::vector<float> FloorInputs() {
    std::vector<float> values = EdgeFloats();
    for (float value : ScatteredFloats(4096, 12345u))
        values.push_back(value);
    for (int32_t i = -40; i <= 40; ++i)
        values.push_back(static_cast<float>(i) / 8.0f);
    return values;
}

// Four lanes of values, each value in every lane once.
template <typename Check> void ForEveryLaneOf(const std::vector<float> &values, Check &&check) {
    for (size_t i = 0; i < values.size(); ++i) {
        alignas(16) float lane[4];
        for (size_t k = 0; k < 4; ++k)
            lane[k] = values[(i + k * 37) % values.size()];
        check(lane);
    }
}

TEST(FixedPointLanes, FloorsInLanesMatchFloorToInt) {
    ForEveryLaneOf(FloorInputs(), [](const float *lane) {
        alignas(16) int32_t floors[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(floors),
                        r3d::pipeline::FloorToIntLanes(_mm_load_ps(lane)));
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(floors[k], r3d::FloorToInt(lane[k]))
                << lane[k] << " (" << Hex(Bits(lane[k])) << ") in lane " << k;
    });
}

TEST(FixedPointLanes, FloorsWithinTheLimitsMatchFloorToInt) {
    ForEveryLaneOf(FloorInputs(), [](const float *lane) {
        const __m128 values = _mm_load_ps(lane);
        alignas(16) int32_t floors[4], within[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(floors),
                        r3d::pipeline::FloorWithinLimitsLanes(values));
        _mm_store_si128(reinterpret_cast<__m128i *>(within),
                        _mm_castps_si128(r3d::pipeline::WithinFloorLimits(values)));
        for (int k = 0; k < 4; ++k) {
            const float value = lane[k];
            const bool inside = value > -1073741824.0f && value < 1073741824.0f;
            ASSERT_EQ(within[k] != 0, inside) << value << " in lane " << k;
            if (inside) {
                ASSERT_EQ(floors[k], r3d::FloorToInt(value))
                    << value << " (" << Hex(Bits(value)) << ") in lane " << k;
            }
        }
    });
}

TEST(FixedPointLanes, FloorsOfTwoInLanesMatchFloorToInt) {
    const std::vector<float> values = FloorInputs();
    // Pairs where both, one or neither lie within the limits.
    ForEveryLaneOf(values, [&](const float *a) {
        alignas(16) float b[4];
        for (int k = 0; k < 4; ++k)
            b[k] = a[k] * 0.25f - 3.0f;
        const float *const seconds[] = {b, a};
        for (const float *second : seconds) {
            alignas(16) int32_t floorA[4], floorB[4];
            __m128i laneA, laneB;
            r3d::pipeline::FloorBothToIntLanes(_mm_load_ps(a), _mm_load_ps(second), laneA, laneB);
            _mm_store_si128(reinterpret_cast<__m128i *>(floorA), laneA);
            _mm_store_si128(reinterpret_cast<__m128i *>(floorB), laneB);
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(floorA[k], r3d::FloorToInt(a[k])) << a[k] << " in lane " << k;
                ASSERT_EQ(floorB[k], r3d::FloorToInt(second[k])) << second[k] << " in lane " << k;
            }
        }
    });
}

#endif

} // namespace
