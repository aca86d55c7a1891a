// The parts of the four-lane spans against the scalar functions they stand
// for: the 16.16 colour ramps (UnitsToFixed, RampOf, RampAt) over NaN,
// infinities, saturation and exact halves; Multiply255 and the bilinear
// lerp on 16-bit channels over every pair of bytes; the nearest and
// bilinear samplers over texel edges, wrapping, NaN, infinities and values
// past the floor's limits, with every set of live lanes.
#include "lane_compare.h"

#include <stdint.h>

#include <vector>

#include "pixels/channel_ramp.h"
#include "pixels/span_sse2.h"
#include "pixels/texture.h"
#include "pixels/texture_sse2.h"

#if R3D_SSE2

namespace {

using r3d::Plane;
using r3d::pipeline::ChannelRamp;
using r3d_test::lanes::Bits;
using r3d_test::lanes::EdgeFloats;
using r3d_test::lanes::Hash;
using r3d_test::lanes::Hex;
using r3d_test::lanes::ScatteredFloats;

// Inputs shared by the UnitsToFixed and RampOf tests: the edge floats, 1024 scattered ones seeded
// with 4242, then a regular grid of halves. Both tests walk the whole list, so a value added here
// reaches both.
std::vector<float> UnitValues() {
    std::vector<float> values = EdgeFloats();
    for (float value : ScatteredFloats(1024, 4242u))
        values.push_back(value);
    // The grid runs from -4 / 2 = -2.0 to 516 / 2 = 258.0, so it crosses both ends of the 0..255
    // range and holds each exact half between them, where a different rounding rule in the lanes
    // would show.
    for (int32_t i = -4; i <= 2 * 256 + 4; ++i)
        values.push_back(static_cast<float>(i) / 2.0f); // halves through 0..255
    return values;
}

// Converts four floats at a time and compares each lane with the scalar function's result for the
// same float. The comparison is of integers and exact, with no tolerance.
TEST(SpanPartsLanes, FixedPointUnitsInLanesMatchUnitsToFixed) {
    const std::vector<float> values = UnitValues();
    for (size_t i = 0; i < values.size(); ++i) {
        alignas(16) float units[4];
        // Lane k reads the list 53 * k places further on, modulo its size. As i goes once through
        // the list, each lane meets every value, and the four lanes hold a mixture, so a NaN in
        // one lane is tried beside ordinary numbers in the others.
        for (size_t k = 0; k < 4; ++k)
            units[k] = values[(i + k * 53) % values.size()];
        // The aligned load and store need 16-byte addresses, hence the alignas on this array and
        // on the one above; without it they may fault.
        alignas(16) int32_t fixed[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(fixed),
                        r3d::pipeline::UnitsToFixedLanes(_mm_load_ps(units)));
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(fixed[k], r3d::pipeline::UnitsToFixed(units[k]))
                << units[k] << " (" << Hex(Bits(units[k])) << ") in lane " << k;
    }
}

// Builds three colour planes, sets them up together with ColourRampsOf and one by one with RampOf,
// and requires equal starts and steps. The drawing loops add the step over and over, so a
// difference of one unit here would grow along a span.
TEST(SpanPartsLanes, ColourRampsInLanesMatchRampOf) {
    const std::vector<float> values = UnitValues();
    const float offsets[] = {-3.0f, 0.0f, 1.0f, 17.0f, -1000.0f, 16383.0f};
    for (size_t i = 0; i < values.size(); ++i) {
        Plane planes[3];
        // Channels 0 and 1 take steps in eighths from -32 to 31.875, as real colour ramps might.
        // Channel 2 takes its step from the value list, so NaN, infinities and huge steps occur
        // there beside ordinary channels.
        for (size_t channel = 0; channel < 3; ++channel) {
            // Starts anywhere, steps of colour-like sizes and of any float.
            const size_t at = i + channel * 7;
            planes[channel] = {
                values[at % values.size()],
                channel == 2
                    ? values[(at * 5 + 1) % values.size()]
                    : static_cast<float>(Hash(static_cast<uint32_t>(at)) % 512u) / 8.0f - 32.0f,
                static_cast<float>(Hash(static_cast<uint32_t>(at) + 1u) % 64u) - 32.0f};
        }
        // _mm_set_ps takes the highest lane first, so channel 0 lands in lane 0 and channel 2 in
        // lane 2. Lane 3 has no channel and is filled with zero. The same order must hold in all
        // three registers.
        const __m128 atOrigin =
            _mm_set_ps(0.0f, planes[2].atOrigin, planes[1].atOrigin, planes[0].atOrigin);
        const __m128 perX = _mm_set_ps(0.0f, planes[2].perX, planes[1].perX, planes[0].perX);
        const __m128 perY = _mm_set_ps(0.0f, planes[2].perY, planes[1].perY, planes[0].perY);
        // The index i picks dx by its remainder modulo 6 and dy by the next base-6 digit, so all
        // 36 pairs of offsets come round every 36 values: i = 8 gives dx = 1 and dy = 0.
        const float dx = offsets[i % 6], dy = offsets[(i / 6) % 6];
        // The counts include a single pixel, which has no second pixel to step to, both sides of a
        // multiple of four, and long spans up to 16384.
        for (int32_t count : {1, 2, 3, 4, 5, 8, 9, 255, 256, 16384}) {
            ChannelRamp lanes[3];
            r3d::pipeline::ColourRampsOf(atOrigin, perX, perY, dx, dy, count, lanes);
            for (int channel = 0; channel < 3; ++channel) {
                // RampOf sees the very plane, offset and count that the lanes saw, one channel at
                // a time, and so serves as the reference. Start and step are asserted apart so
                // that a failure says which of the two went wrong.
                const ChannelRamp reference = r3d::pipeline::RampOf(planes[channel], dx, dy, count);
                ASSERT_EQ(lanes[channel].start, reference.start)
                    << "channel " << channel << ", count " << count << ", start "
                    << planes[channel].atOrigin;
                ASSERT_EQ(lanes[channel].step, reference.step)
                    << "channel " << channel << ", count " << count << ", start "
                    << planes[channel].atOrigin << ", step " << planes[channel].perX;
            }
        }
    }
}

// Evaluates ramps four pixels at a time with RampChannel and compares each pixel with RampAt. The
// ramps are built by hand from hashes, not by RampOf, so this test does not depend on the ramp
// setup.
TEST(SpanPartsLanes, RampChannelsInLanesMatchRampAt) {
    // Ramps between any two ends of 0..255 << 16 over spans up to 9 pixels,
    // starting on exact halves too.
    for (uint32_t i = 0; i < 4096; ++i) {
        // The remainder modulo (255 << 16) + 1 lets the start reach 255.0 in 16.16 but not pass
        // it. For every third i the fraction is cleared, which gives starts on whole units.
        const int32_t start =
            static_cast<int32_t>(Hash(i) % ((255u << 16) + 1u)) & (i % 3 == 0 ? ~0xFFFF : ~0);
        // For every fifth i this moves the start to a fraction of exactly one half: a start of
        // 0x12345 has the fraction 0x2345, so half is 0x5CBB and the sum 0x18000, which is 1.5.
        const int32_t half = i % 5 == 0 ? 0x8000 - (start & 0xFFFF) : 0;
        const int32_t end = static_cast<int32_t>(Hash(i + 50000u) % ((255u << 16) + 1u));
        // Counts run from 2 to 9. A count of 1 would divide by zero in the step below.
        const int32_t count = 2 + static_cast<int32_t>(i % 8);
        // A start of exactly 255.0 would become 255.5 and leave the range, so it is kept as it is.
        // The step is worked out from the unshifted start, so shifting moves the whole ramp by at
        // most half a unit and leaves its slope alone.
        const ChannelRamp ramp{start + half > (255 << 16) ? start : start + half,
                               (end - start) / (count - 1)};
        // The condition amounts to k < count, so a last group that is partly filled is evaluated
        // too. With count = 5 the groups start at 0 and 4.
        for (int32_t k = 0; k + 4 <= count + 3; k += 4) {
            alignas(16) uint32_t lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes),
                            r3d::pipeline::RampChannel(ramp, k));
            // Lanes past the end of the span are left out of the comparison: with count = 5 the
            // second group checks lane 0 alone. Pixels there lie beyond the ramp's end, where its
            // values need not stay within 0..255.
            for (int32_t lane = 0; lane < 4 && k + lane < count; ++lane)
                ASSERT_EQ(lanes[lane], r3d::pipeline::RampAt(ramp, k + lane))
                    << "ramp " << ramp.start << " + " << ramp.step << " * " << k + lane;
        }
    }
}

// Goes through all 65536 pairs of bytes: x is the texel's byte and y + k the colour's, with y
// stepping by four and k filling the gap across the lanes.
TEST(SpanPartsLanes, ModulationInLanesIsMultiply255OfEveryPairOfBytes) {
    for (uint32_t x = 0; x < 256; ++x) {
        for (uint32_t y = 0; y < 256; y += 4) {
            // Four texels and colours, each byte pair in every channel.
            alignas(16) uint32_t texels[4], colours[4];
            for (uint32_t k = 0; k < 4; ++k) {
                // A second byte, the same in texel and colour, fills a neighbouring channel, so
                // that a product spilling from one channel into the next would change the result.
                const uint32_t other = Hash(x * 256 + y + k) & 0xFFu;
                // Lane k carries the pair in channel k modulo 3: lanes 0 and 3 in the low byte,
                // lane 1 in bits 8 to 15, lane 2 in bits 16 to 23. The texel also gets a noisy top
                // byte, while the colour's stays zero.
                texels[k] = (x << (8 * k % 24)) | (other << (8 * ((k + 1) % 3))) |
                            (Hash(k + x) & 0xFF000000u);
                colours[k] = ((y + k) << (8 * k % 24)) | (other << (8 * ((k + 1) % 3)));
            }
            alignas(16) uint32_t lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes),
                            r3d::pipeline::ModulateLanes(
                                _mm_load_si128(reinterpret_cast<const __m128i *>(texels)),
                                _mm_load_si128(reinterpret_cast<const __m128i *>(colours))));
            for (int k = 0; k < 4; ++k) {
                // The expected word is put together from the three colour channels alone. Its top
                // byte stays zero, so the lanes must drop the texel's alpha and not pass it on.
                uint32_t expected = 0;
                for (int shift : {0, 8, 16})
                    expected |= r3d::Multiply255((texels[k] >> shift) & 0xFFu,
                                                 (colours[k] >> shift) & 0xFFu)
                                << shift;
                ASSERT_EQ(lanes[k], expected)
                    << "texel " << Hex(texels[k]) << ", colour " << Hex(colours[k]);
            }
        }
    }
}

// Checks the blend in two forms against LerpTexel for all 65536 byte pairs: first on channels
// already widened to 16 bits, then on packed bytes that LerpBytes has to widen itself.
TEST(SpanPartsLanes, LerpOnChannelsIsLerpTexelOfEveryPairOfBytes) {
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            // Eight channels, each with its own weight; weights 0, 1, 127,
            // 128, 255 and others.
            alignas(16) uint16_t first[8], second[8], weights[8];
            for (uint32_t k = 0; k < 8; ++k) {
                first[k] = static_cast<uint16_t>(a);
                second[k] = static_cast<uint16_t>(b);
                // The last three weights follow the pair, so weights other than the fixed five are
                // met as a and b change. Each fits in a byte; for a = 200 and b = 100 the sixth is
                // 300 & 0xFF = 44.
                const uint32_t choices[8] = {0, 1, 127, 128, 255, (a + b) & 0xFF, a, b};
                weights[k] = static_cast<uint16_t>(choices[k]);
            }
            alignas(16) uint16_t lanes[8];
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes),
                            r3d::pipeline::LerpChannels(
                                _mm_load_si128(reinterpret_cast<const __m128i *>(first)),
                                _mm_load_si128(reinterpret_cast<const __m128i *>(second)),
                                _mm_load_si128(reinterpret_cast<const __m128i *>(weights))));
            // LerpTexel is given a and b as whole words with the other bytes zero, so the byte
            // under test is the lowest and the mask picks out just that one.
            for (int k = 0; k < 8; ++k)
                ASSERT_EQ(lanes[k], r3d::LerpTexel(a, b, weights[k]) & 0xFFu)
                    << a << " to " << b << " by " << weights[k];
            // The same from bytes, the low eight or the high eight of a
            // register, with the other half of each holding other bytes.
            alignas(16) uint8_t firstBytes[16], secondBytes[16];
            // Bytes 8 to 15 are noise that differs between the two registers. If LerpBytes read
            // the wrong half, the noise would enter the blend and the comparison would fail.
            for (int k = 0; k < 16; ++k) {
                const bool used = k < 8;
                firstBytes[k] = static_cast<uint8_t>(used ? a : Hash(a * 16 + k));
                secondBytes[k] = static_cast<uint8_t>(used ? b : Hash(b * 16 + k + 8));
            }
            const __m128i weightLanes = _mm_load_si128(reinterpret_cast<const __m128i *>(weights));
            const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i *>(firstBytes));
            const __m128i lowSecond =
                _mm_load_si128(reinterpret_cast<const __m128i *>(secondBytes));
            // The high halves: the same bytes moved up, the noise moved down.
            const __m128i high = _mm_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2));
            // _MM_SHUFFLE(1, 0, 3, 2) swaps the two 64-bit halves. The tested bytes now sit in
            // bytes 8 to 15 and the noise in 0 to 7, which is the layout LerpBytes<true> is to
            // read.
            const __m128i highSecond = _mm_shuffle_epi32(lowSecond, _MM_SHUFFLE(1, 0, 3, 2));
            alignas(16) uint16_t fromLow[8], fromHigh[8];
            _mm_store_si128(reinterpret_cast<__m128i *>(fromLow),
                            r3d::pipeline::LerpBytes<false>(low, lowSecond, weightLanes));
            _mm_store_si128(reinterpret_cast<__m128i *>(fromHigh),
                            r3d::pipeline::LerpBytes<true>(high, highSecond, weightLanes));
            // Both halves must give the same eight results, since they were handed the same bytes
            // and weights; the weights are in 16-bit lanes and are not moved with the bytes.
            for (int k = 0; k < 8; ++k) {
                ASSERT_EQ(fromLow[k], r3d::LerpTexel(a, b, weights[k]) & 0xFFu)
                    << "low bytes, " << a << " to " << b << " by " << weights[k];
                ASSERT_EQ(fromHigh[k], r3d::LerpTexel(a, b, weights[k]) & 0xFFu)
                    << "high bytes, " << a << " to " << b << " by " << weights[k];
            }
        }
    }
}

// Owns the texels that its view points into. Moving it keeps the vector's storage and so the
// view's pointer, but a copy's view would still point into the original's texels.
struct SampledTexture {
    int32_t widthShift, heightShift;
    std::vector<uint32_t> texels;
    r3d::TextureView view;
};

// Makes a texture of hashed texels with sides 1 << shift; a shift of 0 gives a side of one texel.
// With neighbouring texels unrelated, fetching a wrong one is very likely to change the result.
SampledTexture MakeTexture(int32_t widthShift, int32_t heightShift) {
    SampledTexture texture{widthShift, heightShift, {}, {}};
    const int32_t width = 1 << widthShift, height = 1 << heightShift;
    for (int32_t i = 0; i < width * height; ++i)
        texture.texels.push_back(Hash(static_cast<uint32_t>(i) + 31u));
    // Set after the last push_back, since a growing vector moves its storage and would leave the
    // pointer dangling. Shifts of 3 and 2 give the sides less one, 7 and 3, then the shift 3, then
    // 8.0 and 4.0.
    texture.view = {
        texture.texels.data(),     width - 1, height - 1, widthShift, static_cast<float>(width),
        static_cast<float>(height)};
    return texture;
}

// The bilinear lanes at (u, v) with every set of live lanes: a pair with a
// live lane gives the scalar sampler's texels, a pair with none gives 0.
::testing::AssertionResult BilinearLanesMatch(const SampledTexture &texture, const float *u,
                                              const float *v) {
    // u and v must each point to four floats on a 16-byte boundary, as the aligned loads require.
    const __m128 uLanes = _mm_load_ps(u), vLanes = _mm_load_ps(v);
    // Bit k of live stands for lane k, so the sixteen values are all the sets, with 0 meaning that
    // no lane is live.
    for (int live = 0; live < 16; ++live) {
        alignas(16) uint32_t bilinear[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(bilinear),
                        r3d::pipeline::SampleBilinearLanes(texture.view, uLanes, vLanes, live));
        for (int k = 0; k < 4; ++k) {
            // Lanes 0 and 1 form one pair (mask 0x3), lanes 2 and 3 the other (0xC). With live = 4
            // just lane 2 is live, yet lane 3 must hold its true sample too, while lanes 0 and 1
            // must be 0.
            const bool pairLive = (live & (k < 2 ? 0x3 : 0xC)) != 0;
            const uint32_t expected = pairLive ? r3d::SampleBilinear(texture.view, u[k], v[k]) : 0u;
            if (bilinear[k] != expected)
                return ::testing::AssertionFailure()
                       << "bilinear at (" << u[k] << ", " << v[k] << ") in lane " << k << ", live "
                       << live << ": " << bilinear[k] << ", the scalar sampler's " << expected;
        }
    }
    // The outcome is returned, not asserted here, because ASSERT macros work in functions
    // returning void; the callers wrap it in ASSERT_TRUE and can add their own description.
    return ::testing::AssertionSuccess();
}

// Coordinates at texel edges and centres and their neighbours, across the
// wrap, and the edge floats (NaN, infinities, values past the limits).
std::vector<float> Coordinates(int32_t side) {
    std::vector<float> values = EdgeFloats();
    // Covers two repeats on either side of zero. Offset 0 gives texel edges and 0.5 centres: for
    // side 4, i = 1 gives 0.25 and 0.375.
    for (int32_t i = -2 * side; i <= 2 * side; ++i) {
        for (float offset : {0.0f, 0.5f}) {
            const float at = (static_cast<float>(i) + offset) / static_cast<float>(side);
            values.push_back(at);
            // The neighbouring floats decide which side of an edge a coordinate falls on. Zero
            // gets neither neighbour, as it satisfies neither of the two conditions.
            if (at > 0.0f)
                values.push_back(r3d_test::lanes::NextUp(at)),
                    values.push_back(r3d_test::lanes::NextDown(at));
            // Negative values are mirrored: the sign is taken off, the neighbour of the positive
            // number found, and the sign put back.
            if (at < 0.0f)
                values.push_back(-r3d_test::lanes::NextUp(-at)),
                    values.push_back(-r3d_test::lanes::NextDown(-at));
        }
    }
    return values;
}

// Runs both samplers over textures from 1x1 to 32x32, including long strips of 64 texels where one
// side has a single texel and each neighbour in that direction wraps onto itself.
TEST(SpanPartsLanes, SamplersInLanesMatchTheScalarSamplers) {
    for (auto [widthShift, heightShift] : {std::pair{0, 0}, std::pair{1, 3}, std::pair{3, 2},
                                           std::pair{6, 0}, std::pair{0, 6}, std::pair{5, 5}}) {
        const SampledTexture texture = MakeTexture(widthShift, heightShift);
        SCOPED_TRACE(testing::Message()
                     << "texture " << (1 << widthShift) << "x" << (1 << heightShift));
        const std::vector<float> us = Coordinates(1 << widthShift);
        const std::vector<float> vs = Coordinates(1 << heightShift);
        for (size_t i = 0; i < us.size() * 2; ++i) {
            alignas(16) float u[4], v[4];
            // The lanes take their coordinates from different places in the lists, and i moves v
            // three places for each one of u, so the two do not advance in step and edge values of
            // one meet varied values of the other.
            for (size_t k = 0; k < 4; ++k) {
                u[k] = us[(i + k * 11) % us.size()];
                v[k] = vs[(i * 3 + k * 5) % vs.size()];
            }
            const __m128 uLanes = _mm_load_ps(u), vLanes = _mm_load_ps(v);
            alignas(16) uint32_t nearest[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(nearest),
                            r3d::pipeline::SampleNearestLanes(texture.view, uLanes, vLanes));
            // The nearest lanes take no set of live lanes, so all four results are compared,
            // whatever their coordinates, NaN included.
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(nearest[k], r3d::SampleNearest(texture.view, u[k], v[k]))
                    << "nearest at (" << u[k] << ", " << v[k] << ") in lane " << k;
            ASSERT_TRUE(BilinearLanesMatch(texture, u, v));
        }
    }
}

// The bilinear lanes take one of three ways to their texels: no lane on the
// last column or row (each lane's rows one texture row apart), some lane on
// the last row only, some lane on the last column. A table of where each
// lane sits puts every lane, alone and with others, on each edge, at
// weights 0, a quarter and just below 1, so that each way is taken with
// every lane live or dead.
TEST(SpanPartsLanes, BilinearLanesAtTheLastColumnAndRowMatchTheScalarSampler) {
    // Where a lane's upper left texel sits. On the last column the right-hand neighbour wraps to
    // column 0, on the last row the lower one wraps to row 0, and in the corner both do.
    enum Edge { Inside, LastColumn, LastRow, Corner };
    struct Case {
        const char *name;
        Edge edges[4];
    };
    const Case cases[] = {
        {"all inside", {Inside, Inside, Inside, Inside}},
        {"lane 0 on the last column", {LastColumn, Inside, Inside, Inside}},
        {"lane 3 on the last column", {Inside, Inside, Inside, LastColumn}},
        {"lane 1 on the last row", {Inside, LastRow, Inside, Inside}},
        {"lane 2 on the last row", {Inside, Inside, LastRow, Inside}},
        {"lane 2 in the last corner", {Inside, Inside, Corner, Inside}},
        {"lane 0 on the last row, lane 3 on the last column",
         {LastRow, Inside, Inside, LastColumn}},
        {"all on the last row", {LastRow, LastRow, LastRow, LastRow}},
        {"all on the last column", {LastColumn, LastColumn, LastColumn, LastColumn}},
    };
    // The sizes include sides of 2, where inside lanes all share texel 0, and sides of 1, where
    // the single column or row is also the last, so that the lanes named Inside in the table lie
    // on that edge as well.
    for (auto [widthShift, heightShift] : {std::pair{2, 2}, std::pair{3, 1}, std::pair{1, 3},
                                           std::pair{5, 5}, std::pair{0, 3}, std::pair{3, 0}}) {
        const SampledTexture texture = MakeTexture(widthShift, heightShift);
        const int32_t width = 1 << widthShift, height = 1 << heightShift;
        for (const Case &c : cases) {
            for (float fraction : {0.0f, 0.25f, 0.999f}) {
                alignas(16) float u[4], v[4];
                for (int k = 0; k < 4; ++k) {
                    // Inside lanes sit on other texels: column k, row k, mod
                    // one less than the side where it is at least 2.
                    const int32_t column = c.edges[k] == LastColumn || c.edges[k] == Corner
                                               ? width - 1
                                               : (width > 1 ? k % (width - 1) : 0);
                    // Rows start one further on than columns, so lanes differ in both. With height
                    // 4 inside lanes take rows 1, 2, 0, 1, and with width 4 columns 0, 1, 2, 0;
                    // neither reaches 3, the last.
                    const int32_t row = c.edges[k] == LastRow || c.edges[k] == Corner
                                            ? height - 1
                                            : (height > 1 ? (k + 1) % (height - 1) : 0);
                    // The added 0.5 cancels the half texel by which bilinear sampling shifts its
                    // grid. With width 4, column 3 and fraction 0.25, u is 3.75 / 4 = 0.9375, and
                    // 0.9375 * 4 - 0.5 = 3.25: column 3, with a quarter of the wrapped column 0.
                    u[k] =
                        (static_cast<float>(column) + 0.5f + fraction) / static_cast<float>(width);
                    // v uses half the fraction, so the two weights differ whenever the fraction is
                    // not zero and swapping them would show.
                    v[k] = (static_cast<float>(row) + 0.5f + fraction * 0.5f) /
                           static_cast<float>(height);
                }
                ASSERT_TRUE(BilinearLanesMatch(texture, u, v))
                    << c.name << ", texture " << width << "x" << height << ", fraction "
                    << fraction;
            }
        }
    }
}

} // namespace

#endif
