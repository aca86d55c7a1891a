// The four-lane spans without a texture (flat and Gouraud, with and without
// the depth test) and those whose nearest texel replaces the colour (with
// and without the depth and alpha tests) against the pixel-by-pixel loop,
// the reference: every span 1..9 wide (and a few longer) at the start and
// end of rows and inside them must leave the colour and depth buffers as
// the scalar loop leaves them, word for word and bit for bit. The depth
// test goes through all eight functions over stored depths that the
// fragment equals, misses by one unit in the last place, or that are NaN,
// signed zeros or out of range, with fragment depths that clamp, are NaN or
// step by infinity; the colour ramps through saturation, NaN and exact
// halves; the alpha test through references at and around every texel
// alpha they meet, and those of 255 and more.
#include "lane_compare.h"

#include <limits>
#include <utility>

#if R3D_SSE2

namespace {

using r3d::BlendMode;
using r3d::EncodePipeline;
using r3d::FragmentJob;
using r3d::PipelineKey;
using r3d::Plane;
using r3d::TextureFilter;
using r3d_test::lanes::Bits;
using r3d_test::lanes::DepthPlane;
using r3d_test::lanes::FloatFromBits;
using r3d_test::lanes::Frame;
using r3d_test::lanes::FrameWithDepths;
using r3d_test::lanes::Hash;
using r3d_test::lanes::kDepthPlanes;
using r3d_test::lanes::kInfinity;
using r3d_test::lanes::kNaN;
using r3d_test::lanes::kStoredDepths;
using r3d_test::lanes::MakeFrame;
using r3d_test::lanes::NameOf;
using r3d_test::lanes::Placement;
using r3d_test::lanes::SpanLanesMatch;
using r3d_test::lanes::SpanPlacements;
using r3d_test::lanes::StoredDepth;

constexpr uint32_t Untextured(bool gouraud, bool depth) {
    return EncodePipeline(
        PipelineKey{gouraud, TextureFilter::None, false, depth, false, BlendMode::Off, false});
}

constexpr uint32_t NearestReplacing(bool perspective, bool depth, bool alphaTest) {
    return EncodePipeline(PipelineKey{false, TextureFilter::Nearest, perspective, depth, alphaTest,
                                      BlendMode::Off, false});
}

FragmentJob BaseJob() {
    FragmentJob job{};
    job.flat = {200, 90, 31, 255};
    job.at.originX = 2;
    job.at.originY = 1;
    job.at.red = {40.0f, 31.0f, 5.0f};
    job.at.green = {250.0f, -27.0f, 13.0f};
    job.at.blue = {128.0f, 3.5f, -40.0f};
    job.at.alpha = {255.0f, 0.0f, 0.0f};
    job.at.depth = {0.5f, 0.07f, -0.2f};
    job.depthFunction = R3dDepthNearer | R3dDepthSame;
    return job;
}

struct ColourPlanes {
    const char *name;
    Plane red, green, blue;
};

const ColourPlanes kColourPlanes[] = {
    {"inside", {40.0f, 31.0f, 5.0f}, {250.0f, -27.0f, 13.0f}, {128.0f, 3.5f, -40.0f}},
    // Through 0 and 255 within a span, and values just below 255.
    {"saturating", {-30.0f, 60.0f, 7.0f}, {300.0f, -70.0f, -3.0f}, {254.6f, 0.2f, 0.0f}},
    // Every pixel an exact half (the ramps' rounding) or a whole unit.
    {"halves", {100.5f, 1.0f, 0.0f}, {0.5f, 2.0f, 0.0f}, {7.0f, 0.25f, 0.0f}},
    {"not finite", {kNaN, 1.0f, 0.0f}, {kInfinity, 0.0f, 0.0f}, {10.0f, -kInfinity, 0.0f}},
    {"huge steps", {1e30f, -3e30f, 1.0f}, {-1e20f, 1e21f, 0.0f}, {3.0e9f, -1.0e9f, 5.0f}},
};

template <uint32_t Code> void ExpectUntexturedSpans() {
    constexpr PipelineKey key = r3d::DecodePipeline(Code);
    SCOPED_TRACE(testing::Message()
                 << (key.gouraud ? "Gouraud" : "flat") << (key.depth ? ", depth test" : ""));
    const std::vector<Placement> placements = SpanPlacements();
    FragmentJob job = BaseJob();
    auto useColours = [&](const ColourPlanes &colours) {
        job.at.red = colours.red;
        job.at.green = colours.green;
        job.at.blue = colours.blue;
    };
    if constexpr (!key.depth) {
        for (const ColourPlanes &colours : kColourPlanes) {
            SCOPED_TRACE(colours.name);
            useColours(colours);
            for (const Placement &placement : placements)
                ASSERT_TRUE(SpanLanesMatch<Code>(job, MakeFrame(placement.frameWidth), placement));
        }
        return;
    }
    // Every depth function, plane and set of stored depths; the colour
    // planes taken in turn (the flat colour reads none).
    size_t turn = 0;
    for (uint32_t function = 0; function < 8; ++function) {
        job.depthFunction = function;
        for (const DepthPlane &plane : kDepthPlanes) {
            job.at.depth = plane.depth;
            for (StoredDepth stored : kStoredDepths) {
                const ColourPlanes &colours =
                    kColourPlanes[turn++ % (sizeof kColourPlanes / sizeof kColourPlanes[0])];
                useColours(colours);
                SCOPED_TRACE(testing::Message()
                             << "depth function " << function << ", " << plane.name << ", "
                             << NameOf(stored) << ", " << colours.name << " colours");
                for (const Placement &placement : placements)
                    ASSERT_TRUE(SpanLanesMatch<Code>(job, FrameWithDepths(job, placement, stored),
                                                     placement));
            }
        }
    }
}

TEST(SpanLanes, UntexturedFlatLanesDrawWhatTheScalarLoopDraws) {
    ExpectUntexturedSpans<Untextured(false, false)>();
}

TEST(SpanLanes, UntexturedGouraudLanesDrawWhatTheScalarLoopDraws) {
    ExpectUntexturedSpans<Untextured(true, false)>();
}

TEST(SpanLanes, UntexturedDepthTestedFlatLanesDrawWhatTheScalarLoopDraws) {
    ExpectUntexturedSpans<Untextured(false, true)>();
}

TEST(SpanLanes, UntexturedDepthTestedGouraudLanesDrawWhatTheScalarLoopDraws) {
    ExpectUntexturedSpans<Untextured(true, true)>();
}

// An 8 x 4 texture whose alphas are the reference, one either side of it,
// and 0 and 255; the other texel bits pseudo-random.
struct AlphaTexture {
    std::vector<uint32_t> texels;
};

AlphaTexture MakeAlphaTexture(uint32_t reference) {
    const uint32_t clamped = reference < 255u ? reference : 255u;
    const uint32_t alphas[] = {clamped, clamped == 0 ? 0u : clamped - 1u,
                               clamped == 255 ? 255u : clamped + 1u, 0u, 255u};
    AlphaTexture texture;
    for (uint32_t i = 0; i < 32; ++i)
        texture.texels.push_back((Hash(i + 555u) & 0x00FFFFFFu) | (alphas[(i * 7) % 5] << 24));
    return texture;
}

struct Mapping {
    const char *name;
    Plane s, t, q;
};

const Mapping kMappings[] = {
    // One texel a pixel along the row.
    {"texel by texel", {0.01f, 0.125f, 0.0f}, {0.1f, 0.01f, 0.25f}, {1.0f, 0.0f, 0.0f}},
    {"negative", {-0.6f, 0.29f, -0.13f}, {-1.3f, -0.071f, 0.17f}, {1.0f, 0.0f, 0.0f}},
    {"receding", {0.3f, 0.05f, 0.02f}, {0.45f, 0.01f, 0.06f}, {0.6f, -0.07f, 0.05f}},
    {"behind", {0.5f, 0.2f, 0.1f}, {-0.5f, 0.3f, 0.1f}, {0.1f, -0.04f, 0.01f}},
    {"huge", {3.0e9f, -1.1e9f, 2.0e8f}, {-2.5e9f, 7.0e8f, 1.0e9f}, {1.0f, 0.0f, 0.0f}},
};

const uint32_t kAlphaReferences[] = {0u,   1u,   100u,        127u,        128u, 254u,
                                     255u, 256u, 0x7FFFFFFFu, 0x80000000u, ~0u};

template <uint32_t Code> void ExpectNearestReplacingSpans() {
    constexpr PipelineKey key = r3d::DecodePipeline(Code);
    SCOPED_TRACE(testing::Message()
                 << "nearest, replacing" << (key.perspective ? ", perspective" : ", affine")
                 << (key.depth ? ", depth test" : "") << (key.alphaTest ? ", alpha test" : ""));
    const std::vector<Placement> placements = SpanPlacements();
    for (uint32_t reference : kAlphaReferences) {
        if (!key.alphaTest && reference != kAlphaReferences[0]) break;
        const AlphaTexture texture = MakeAlphaTexture(reference);
        for (const Mapping &mapping : kMappings) {
            SCOPED_TRACE(testing::Message()
                         << "alpha reference " << reference << ", " << mapping.name);
            FragmentJob job = BaseJob();
            job.texture = {texture.texels.data(), 7, 3, 3, 8.0f, 4.0f};
            job.alphaReference = reference;
            job.at.s = mapping.s;
            job.at.t = mapping.t;
            job.at.q = mapping.q;
            // The working depth function over random depths, and the one
            // that passes only equal depths over depths that are.
            const std::pair<uint32_t, StoredDepth> depthCases[] = {{6u, StoredDepth::Random},
                                                                   {2u, StoredDepth::Equal}};
            for (auto [function, stored] : depthCases) {
                if (!key.depth && function != 6u) break;
                job.depthFunction = function;
                for (const Placement &placement : placements)
                    ASSERT_TRUE(SpanLanesMatch<Code>(job, FrameWithDepths(job, placement, stored),
                                                     placement));
            }
        }
    }
}

TEST(SpanLanes, NearestReplacingLanesDrawWhatTheScalarLoopDraws) {
    ExpectNearestReplacingSpans<NearestReplacing(false, false, false)>();
    ExpectNearestReplacingSpans<NearestReplacing(false, true, false)>();
    ExpectNearestReplacingSpans<NearestReplacing(true, false, false)>();
    ExpectNearestReplacingSpans<NearestReplacing(true, true, false)>();
}

TEST(SpanLanes, AlphaTestedNearestReplacingLanesDrawWhatTheScalarLoopDraws) {
    ExpectNearestReplacingSpans<NearestReplacing(false, false, true)>();
    ExpectNearestReplacingSpans<NearestReplacing(false, true, true)>();
    ExpectNearestReplacingSpans<NearestReplacing(true, false, true)>();
    ExpectNearestReplacingSpans<NearestReplacing(true, true, true)>();
}

} // namespace

#endif
