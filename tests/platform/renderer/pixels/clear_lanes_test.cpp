// The clear's fast path against its plain reference (clear_rows.h): the
// 16-byte fill, with ordinary and with streaming stores, over every column
// range of frames 1..33 wide and buffers starting at every word of a
// 16-byte line; then whole clears through R3dClearBuffers on frames 1..33
// wide, the viewport clipped at every edge, masks 1, 4 and 5 with the
// clipping bit on and off, on one thread and with the scene drawn over
// four, large enough to stream and to be shared by the workers. Every word
// outside the rectangle must keep its value, every bit inside must match.
#include "lane_compare.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pixels/clear_rows.h"
#include "api/context.h"
#include "offscreen.h"
#include "r3d.h"

namespace {

using r3d::ClearJob;
using r3d_test::lanes::Bits;
using r3d_test::lanes::Hash;
using r3d_test::lanes::Hex;

struct Buffers {
    std::vector<uint32_t> colour;
    std::vector<float> depth;
};

// Noise in every colour bit and depths in [0, 1), none of them 1.
Buffers Noise(size_t words, uint32_t seed) {
    Buffers buffers;
    for (size_t i = 0; i < words; ++i) {
        buffers.colour.push_back(Hash(static_cast<uint32_t>(i) + seed));
        buffers.depth.push_back(
            static_cast<float>(Hash(static_cast<uint32_t>(i) + seed + 7777u) % 1000u) / 1000.0f);
    }
    return buffers;
}

testing::AssertionResult Same(const Buffers &got, const Buffers &want, const std::string &what) {
    const size_t words = want.colour.size();
    if (memcmp(got.colour.data(), want.colour.data(), words * sizeof(uint32_t)) == 0 &&
        memcmp(got.depth.data(), want.depth.data(), words * sizeof(float)) == 0)
        return testing::AssertionSuccess();
    for (size_t i = 0; i < want.colour.size(); ++i) {
        if (got.colour[i] != want.colour[i])
            return testing::AssertionFailure()
                   << what << ": colour word " << i << " is " << Hex(got.colour[i])
                   << ", the reference's " << Hex(want.colour[i]);
        if (Bits(got.depth[i]) != Bits(want.depth[i]))
            return testing::AssertionFailure()
                   << what << ": depth word " << i << " is " << Hex(Bits(got.depth[i]))
                   << ", the reference's " << Hex(Bits(want.depth[i]));
    }
    return testing::AssertionSuccess();
}

constexpr int32_t kRows = 4;
constexpr uint32_t kColourWords[] = {0x00201008u, 0xFFFFFFFFu, 0u};

#if R3D_SSE2

// The buffers start `shift` words into a 16-byte aligned block, so that the
// fill meets every alignment of a row's first word; a guard word after the
// frame must stay untouched too.
TEST(ClearLanes, FillOfEveryColumnRangeMatchesTheReference) {
    for (int32_t width = 1; width <= 33; ++width) {
        const size_t frameWords = static_cast<size_t>(width) * kRows;
        for (size_t shift = 0; shift < 4; ++shift) {
            const Buffers before = Noise(frameWords + shift + 1, static_cast<uint32_t>(width));
            for (int32_t left = 0; left < width; ++left) {
                for (int32_t right = left + 1; right <= width; ++right) {
                    for (int32_t mask : {1, 4, 5}) {
                        for (bool streaming : {false, true}) {
                            const uint32_t word = kColourWords[(left + right) % 3];
                            const int32_t top = (left + right) % 2, bottom = kRows - right % 2;
                            Buffers reference = before, lanes = before;
                            ClearJob job{nullptr, nullptr, static_cast<size_t>(width), left, right,
                                         word,    1.0f};
                            if (mask & 1) job.colour = reference.colour.data() + shift;
                            if (mask & 4) job.depth = reference.depth.data() + shift;
                            r3d::ClearRowsReference(job, top, bottom);
                            if (mask & 1) job.colour = lanes.colour.data() + shift;
                            if (mask & 4) job.depth = lanes.depth.data() + shift;
                            r3d::ClearRowsSse2(job, top, bottom, streaming);
                            ASSERT_TRUE(
                                Same(lanes, reference,
                                     "width " + std::to_string(width) + ", shift " +
                                         std::to_string(shift) + ", columns [" +
                                         std::to_string(left) + ", " + std::to_string(right) +
                                         "), rows [" + std::to_string(top) + ", " +
                                         std::to_string(bottom) + "), mask " +
                                         std::to_string(mask) + (streaming ? ", streaming" : "")));
                        }
                    }
                }
            }
        }
    }
}

#endif

// What a clear must leave, worked out here from the state without the
// library's rectangle: the frame, narrowed to the viewport when the bit is
// on.
void ExpectedClear(Buffers &frame, int32_t width, int32_t height, int32_t mask, bool clipping,
                   const int32_t viewport[4], uint32_t word) {
    int32_t left = 0, top = 0, right = width, bottom = height;
    if (clipping) {
        left = std::max(left, viewport[0]);
        top = std::max(top, viewport[1]);
        right = std::min(right, viewport[2]);
        bottom = std::min(bottom, viewport[3]);
    }
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            const size_t at =
                static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (mask & 1) frame.colour[at] = word;
            if (mask & 4) frame.depth[at] = 1.0f;
        }
}

// Viewport edges inside the frame, on its edges, and beyond them.
std::vector<std::array<int32_t, 4>> Viewports(int32_t width, int32_t height) {
    std::vector<std::array<int32_t, 4>> viewports;
    const int32_t lefts[] = {-5, 0, 1, width / 2, width - 1};
    const int32_t rights[] = {width + 7, width, width - 1, width / 2 + 1};
    const int32_t tops[] = {-3, 0, 1, height - 1};
    const int32_t bottoms[] = {height + 2, height, height - 1, 1};
    for (int32_t left : lefts)
        for (int32_t right : rights)
            for (int32_t top : tops)
                for (int32_t bottom : bottoms)
                    viewports.push_back({left, top, right, bottom});
    return viewports;
}

// Clears the context's buffers, filled with noise first, and compares them
// with the expected frame, read after R3dGetBuffers has drawn what was
// queued; threads > 1 queues the clears and draws them over the workers.
void CheckClears(int32_t width, int32_t height, int32_t threads,
                 const std::vector<std::array<int32_t, 4>> &viewports) {
    const R3dContext handle = r3d::CreateOffscreenContext(width, height, R3dSingleBuffered);
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(r3d::SetRenderThreads(handle, threads));
    r3d::Context *context = r3d::FindContext(handle);
    ASSERT_NE(context, nullptr);
    const size_t words = static_cast<size_t>(width) * static_cast<size_t>(height);
    const Buffers before = Noise(words, static_cast<uint32_t>(width * 131));
    uint32_t round = 0;
    for (const std::array<int32_t, 4> &viewport : viewports) {
        for (int32_t mask : {1, 4, 5}) {
            for (bool clipping : {false, true}) {
                ++round;
                std::copy(before.colour.begin(), before.colour.end(), context->drawBuffer);
                std::copy(before.depth.begin(), before.depth.end(), context->depthBuffer);
                const uint32_t packed = r3d_test::lanes::Hash(round) & 0x00FFFFFFu;
                R3dSetState(handle, R3dClearColour, packed);
                R3dSetState(handle, R3dViewportLeft, static_cast<uint32_t>(viewport[0]));
                R3dSetState(handle, R3dViewportTop, static_cast<uint32_t>(viewport[1]));
                R3dSetState(handle, R3dViewportRight, static_cast<uint32_t>(viewport[2]));
                R3dSetState(handle, R3dViewportBottom, static_cast<uint32_t>(viewport[3]));
                R3dSetState(handle, clipping ? R3dEnableBits : R3dDisableBits, R3dBitViewportClip);
                ASSERT_EQ(R3dClearBuffers(handle, mask), R3dOk);
                FrameBufferInfo info{};
                ASSERT_EQ(R3dGetBuffers(handle, &info, R3dDrawingColourBuffer, 0), 1);
                const int32_t stored[4] = {context->state.viewportLeft, context->state.viewportTop,
                                           context->state.viewportRight,
                                           context->state.viewportBottom};
                // The clear word as a frame word: red in the low byte of the
                // packed colour, in the third of the frame's.
                const uint32_t word =
                    ((packed & 0xFFu) << 16) | (packed & 0xFF00u) | ((packed >> 16) & 0xFFu);
                Buffers want = before;
                ExpectedClear(want, width, height, mask, clipping, stored, word);
                Buffers got{std::vector<uint32_t>(context->drawBuffer, context->drawBuffer + words),
                            std::vector<float>(context->depthBuffer, context->depthBuffer + words)};
                ASSERT_TRUE(Same(got, want,
                                 std::to_string(width) + "x" + std::to_string(height) + ", " +
                                     std::to_string(threads) + " threads, viewport (" +
                                     std::to_string(stored[0]) + ", " + std::to_string(stored[1]) +
                                     ")-(" + std::to_string(stored[2]) + ", " +
                                     std::to_string(stored[3]) + "), mask " + std::to_string(mask) +
                                     (clipping ? ", clipping" : "")));
            }
        }
    }
    R3dDeleteRC(handle);
}

TEST(ClearLanes, ClearsOfSmallFramesMatchTheReference) {
    for (int32_t width = 1; width <= 33; ++width)
        CheckClears(width, 5, 1, Viewports(width, 5));
}

// Large frames, up to where the clear's stores stream (32 MB: the 2050 x
// 2050 frame's colour and depth), on one thread and queued for four, with
// viewports whose rows fall inside bands.
TEST(ClearLanes, LargeClearsOnThreadsMatchTheReference) {
    const std::vector<std::array<int32_t, 4>> viewports = {
        {0, 0, 1283, 1290}, {-4, -4, 2000, 2000}, {1, 3, 1282, 1277}, {7, 65, 1000, 1100}};
    CheckClears(1283, 1290, 1, viewports);
    CheckClears(1283, 1290, 4, viewports);
    const std::vector<std::array<int32_t, 4>> whole = {{-1, -1, 2051, 2051}, {0, 0, 2050, 2050}};
    CheckClears(2050, 2050, 1, whole);
    CheckClears(2050, 2050, 4, whole);
}

TEST(ClearLanes, MasksOutsideColourAndDepthAreRefusedAndChangeNothing) {
    const R3dContext handle = r3d::CreateOffscreenContext(9, 3, R3dSingleBuffered);
    ASSERT_NE(handle, 0u);
    r3d::Context *context = r3d::FindContext(handle);
    ASSERT_NE(context, nullptr);
    const Buffers before = Noise(27, 5u);
    std::copy(before.colour.begin(), before.colour.end(), context->drawBuffer);
    std::copy(before.depth.begin(), before.depth.end(), context->depthBuffer);
    for (int32_t mask : {0, 2, 3, 8, 13, -1})
        EXPECT_EQ(R3dClearBuffers(handle, mask), R3dErrorArgument) << "mask " << mask;
    Buffers got{std::vector<uint32_t>(context->drawBuffer, context->drawBuffer + 27),
                std::vector<float>(context->depthBuffer, context->depthBuffer + 27)};
    EXPECT_TRUE(Same(got, before, "refused masks"));
    R3dDeleteRC(handle);
}

} // namespace
