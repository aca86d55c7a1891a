// The four-lane blended spans against the pixel-by-pixel loop, which is the
// reference. Flat spans blend every source byte with every destination
// byte, at alphas 0, 1, 127, 128, 254 and 255, through the source-alpha
// blend and every pair of the eight factors of the general blend: the
// rounding and the saturation must be the scalar loop's. Then spans 1..9
// wide (and a few longer) at the ends of rows and inside them, untextured
// and textured (nearest and bilinear, the texel replacing or modulating the
// flat or Gouraud colour, affine and perspective), with and without the
// depth test (its eight functions over stored depths at its edges) and the
// alpha test (references at and around the texels' alphas), must leave the
// colour and depth buffers as the scalar loop leaves them, word for word
// and bit for bit (lane_compare.h).
#include "lane_compare.h"

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#if R3D_SSE2

namespace {

using r3d::BlendMode;
using r3d::EncodePipeline;
using r3d::FragmentJob;
using r3d::PipelineKey;
using r3d::Plane;
using r3d::TextureFilter;
using r3d_test::lanes::Frame;
using r3d_test::lanes::FrameWithDepths;
using r3d_test::lanes::Hash;
using r3d_test::lanes::kDepthPlanes;
using r3d_test::lanes::kNaN;
using r3d_test::lanes::kStoredDepths;
using r3d_test::lanes::MakeFrame;
using r3d_test::lanes::NameOf;
using r3d_test::lanes::Placement;
using r3d_test::lanes::SpanLanesMatch;
using r3d_test::lanes::SpanPlacements;
using r3d_test::lanes::StoredDepth;

// Where the blends' products and their rounding change: none and all of
// the source, the halves either side of 127.5, one from either end.
const uint32_t kAlphas[] = {0u, 1u, 127u, 128u, 254u, 255u};

constexpr uint32_t kFactorCount = R3dBlendInverseDestinationColour + 1;

constexpr uint32_t WithBlend(PipelineKey key, BlendMode blend) {
    key.blend = blend;
    return EncodePipeline(key);
}

constexpr PipelineKey kFlat{false, TextureFilter::None, false, false, false, BlendMode::Off, false};

// Red, green and blue of pixel x are x, x + 85 and x + 170 modulo 256: each
// goes through every byte in the first 256 pixels. 259 pixels leave the
// last group masked.
constexpr int32_t kByteRowWidth = 259;

Frame ByteRowFrame() {
    Frame frame = MakeFrame(kByteRowWidth);
    for (int32_t x = 0; x < kByteRowWidth; ++x) {
        const uint32_t byte = static_cast<uint32_t>(x);
        uint32_t &word = frame.colour[static_cast<size_t>(kByteRowWidth + x)];
        word = (word & 0xFF000000u) | ((byte & 0xFFu) << 16) | (((byte + 85u) & 0xFFu) << 8) |
               ((byte + 170u) & 0xFFu);
    }
    return frame;
}

// Flat colours whose red, green and blue together go through every byte,
// over ByteRowFrame's row: every source byte meets every destination byte.
template <uint32_t Code> void ExpectEveryByteBlended(FragmentJob job, const Frame &frame) {
    const Placement row{kByteRowWidth, 1, 0, kByteRowWidth};
    for (uint32_t alpha : kAlphas) {
        for (uint32_t red = 0; red <= 85u; ++red) {
            job.flat = {red, red + 85u, red + 170u, alpha};
            ASSERT_TRUE(SpanLanesMatch<Code>(job, frame, row))
                << "alpha " << alpha << ", source red " << red;
        }
    }
}

TEST(BlendedSpanLanes, SourceAlphaBlendOfEveryPairOfBytesIsTheScalarLoops) {
    FragmentJob job{};
    ExpectEveryByteBlended<WithBlend(kFlat, BlendMode::SourceAlpha)>(job, ByteRowFrame());
}

TEST(BlendedSpanLanes, GeneralBlendOfEveryPairOfBytesIsTheScalarLoops) {
    const Frame frame = ByteRowFrame();
    for (uint32_t source = 0; source < kFactorCount; ++source) {
        for (uint32_t destination = 0; destination < kFactorCount; ++destination) {
            SCOPED_TRACE(testing::Message()
                         << "source factor " << source << ", destination factor " << destination);
            FragmentJob job{};
            job.sourceBlend = source;
            job.destinationBlend = destination;
            ExpectEveryByteBlended<WithBlend(kFlat, BlendMode::General)>(job, frame);
        }
    }
}

// The combinations of the span tests; each is drawn with the source-alpha
// blend and with the general one. Replacing texels hide the Gouraud colour,
// so those combinations are flat (the renderer draws only these forms).
constexpr PipelineKey kCombinations[] = {
    // gouraud, filter, perspective, depth, alpha test, blend, modulate
    {false, TextureFilter::None, false, false, false, BlendMode::Off, false},
    {true, TextureFilter::None, false, false, false, BlendMode::Off, false},
    {false, TextureFilter::None, false, true, false, BlendMode::Off, false},
    {true, TextureFilter::None, false, true, false, BlendMode::Off, false},
    {false, TextureFilter::Nearest, false, false, false, BlendMode::Off, false},
    {false, TextureFilter::Nearest, true, true, true, BlendMode::Off, false},
    {false, TextureFilter::Nearest, false, true, false, BlendMode::Off, true},
    {false, TextureFilter::Nearest, true, false, true, BlendMode::Off, true},
    {true, TextureFilter::Nearest, false, false, false, BlendMode::Off, true},
    {true, TextureFilter::Nearest, true, true, true, BlendMode::Off, true},
    {false, TextureFilter::Bilinear, false, false, false, BlendMode::Off, false},
    {false, TextureFilter::Bilinear, true, true, true, BlendMode::Off, false},
    {false, TextureFilter::Bilinear, false, true, false, BlendMode::Off, true},
    {false, TextureFilter::Bilinear, true, false, true, BlendMode::Off, true},
    {true, TextureFilter::Bilinear, false, false, false, BlendMode::Off, true},
    {true, TextureFilter::Bilinear, true, true, true, BlendMode::Off, true},
};

struct Rgb {
    uint32_t red, green, blue;
};

const Rgb kFlatColours[] = {
    {200, 90, 31}, {0, 0, 0}, {255, 255, 255}, {1, 128, 254}, {127, 255, 0}};

struct ColourPlanes {
    const char *name;
    Plane red, green, blue;
};

const ColourPlanes kColourPlanes[] = {
    {"inside", {40.0f, 31.0f, 5.0f}, {250.0f, -27.0f, 13.0f}, {128.0f, 3.5f, -40.0f}},
    {"saturating", {-30.0f, 60.0f, 7.0f}, {300.0f, -70.0f, -3.0f}, {254.6f, 0.2f, 0.0f}},
    {"halves", {100.5f, 1.0f, 0.0f}, {0.5f, 2.0f, 0.0f}, {7.0f, 0.25f, 0.0f}},
};

struct AlphaPlane {
    const char *name;
    Plane alpha;
};

const AlphaPlane kAlphaPlanes[] = {
    {"opaque", {255.0f, 0.0f, 0.0f}},
    {"clear", {0.0f, 0.0f, 0.0f}},
    {"through 0 and 255", {-30.0f, 60.0f, 7.0f}},
    {"halves around 127.5", {127.5f, 1.0f, 0.5f}},
    {"one from the ends", {254.0f, -253.0f, 0.0f}},
    {"not a number", {kNaN, 1.0f, 0.0f}},
    {"rising slowly", {1.0f, 0.25f, 3.0f}},
};

struct Mapping {
    const char *name;
    Plane s, t, q;
};

const Mapping kMappings[] = {
    {"texel by texel", {0.01f, 0.125f, 0.0f}, {0.1f, 0.01f, 0.25f}, {1.0f, 0.0f, 0.0f}},
    {"across edges", {0.97f, 0.011f, 0.0f}, {-0.02f, 0.003f, 0.013f}, {1.0f, 0.0f, 0.0f}},
    {"receding", {0.3f, 0.05f, 0.02f}, {0.45f, 0.01f, 0.06f}, {0.6f, -0.07f, 0.05f}},
    {"behind", {0.5f, 0.2f, 0.1f}, {-0.5f, 0.3f, 0.1f}, {0.1f, -0.04f, 0.01f}},
};

const uint32_t kAlphaReferences[] = {0u,   1u,   100u,        127u,        128u, 254u,
                                     255u, 256u, 0x7FFFFFFFu, 0x80000000u, ~0u};

// An 8 x 4 texture whose alphas are those of kAlphas and the reference and
// one either side of it; the other texel bits pseudo-random.
std::vector<uint32_t> AlphaTexels(uint32_t reference) {
    const uint32_t clamped = reference < 255u ? reference : 255u;
    const uint32_t alphas[] = {0u,
                               1u,
                               127u,
                               128u,
                               254u,
                               255u,
                               clamped,
                               clamped == 0u ? 0u : clamped - 1u,
                               clamped == 255u ? 255u : clamped + 1u};
    constexpr uint32_t kinds = sizeof alphas / sizeof alphas[0];
    std::vector<uint32_t> texels;
    for (uint32_t i = 0; i < 32; ++i)
        texels.push_back((Hash(i + 991u) & 0x00FFFFFFu) | (alphas[(i * 7u) % kinds] << 24));
    return texels;
}

// Each turn takes the next values of every list, so that the turns go
// through every pair of factors, every depth function over every kind of
// stored depths, and every alpha, colour, reference and mapping.
constexpr uint32_t kTurns = kFactorCount * kFactorCount;

template <uint32_t Code> void ExpectBlendedSpans() {
    constexpr PipelineKey key = r3d::DecodePipeline(Code);
    const char *filter = key.filter == TextureFilter::None      ? "untextured"
                         : key.filter == TextureFilter::Nearest ? "nearest"
                                                                : "bilinear";
    SCOPED_TRACE(testing::Message()
                 << (key.blend == BlendMode::SourceAlpha ? "source-alpha blend" : "general blend")
                 << ", " << filter << (key.gouraud ? ", Gouraud" : ", flat")
                 << (key.filter == TextureFilter::None ? ""
                     : key.modulate                    ? ", modulating"
                                                       : ", replacing")
                 << (key.perspective ? ", perspective" : "") << (key.depth ? ", depth test" : "")
                 << (key.alphaTest ? ", alpha test" : ""));
    const std::vector<Placement> placements = SpanPlacements();
    auto pick = [](const auto &list, uint32_t index) -> const auto & {
        return list[index % (sizeof list / sizeof list[0])];
    };
    for (uint32_t turn = 0; turn < kTurns; ++turn) {
        FragmentJob job{};
        job.sourceBlend = turn / kFactorCount;
        job.destinationBlend = turn % kFactorCount;
        const Rgb &flat = pick(kFlatColours, turn);
        job.flat = {flat.red, flat.green, flat.blue, pick(kAlphas, turn)};
        const ColourPlanes &colours = pick(kColourPlanes, turn);
        const AlphaPlane &alpha = pick(kAlphaPlanes, turn);
        job.at.originX = 2;
        job.at.originY = 1;
        job.at.red = colours.red;
        job.at.green = colours.green;
        job.at.blue = colours.blue;
        job.at.alpha = alpha.alpha;
        job.depthFunction = (turn + turn / 8u) % 8u;
        job.at.depth = pick(kDepthPlanes, turn / 3u).depth;
        const StoredDepth stored = key.depth ? pick(kStoredDepths, turn) : StoredDepth::Random;
        job.alphaReference = pick(kAlphaReferences, turn);
        const std::vector<uint32_t> texels = AlphaTexels(job.alphaReference);
        job.texture = {texels.data(), 7, 3, 3, 8.0f, 4.0f};
        const Mapping &mapping = pick(kMappings, turn);
        job.at.s = mapping.s;
        job.at.t = mapping.t;
        job.at.q = mapping.q;
        SCOPED_TRACE(testing::Message()
                     << "factors " << job.sourceBlend << " and " << job.destinationBlend
                     << ", flat alpha " << job.flat.alpha << ", " << colours.name << " colours, "
                     << alpha.name << " alpha, depth function " << job.depthFunction << ", "
                     << pick(kDepthPlanes, turn / 3u).name << " depth, " << NameOf(stored)
                     << ", alpha reference " << job.alphaReference << ", " << mapping.name);
        for (const Placement &placement : placements)
            ASSERT_TRUE(
                SpanLanesMatch<Code>(job, FrameWithDepths(job, placement, stored), placement));
    }
}

template <BlendMode Blend, size_t... Index> void ExpectCombinations(std::index_sequence<Index...>) {
    (ExpectBlendedSpans<WithBlend(kCombinations[Index], Blend)>(), ...);
}

constexpr auto kEveryCombination =
    std::make_index_sequence<sizeof kCombinations / sizeof kCombinations[0]>{};

TEST(BlendedSpanLanes, SourceAlphaBlendedLanesDrawWhatTheScalarLoopDraws) {
    ExpectCombinations<BlendMode::SourceAlpha>(kEveryCombination);
}

TEST(BlendedSpanLanes, GeneralBlendedLanesDrawWhatTheScalarLoopDraws) {
    ExpectCombinations<BlendMode::General>(kEveryCombination);
}

} // namespace

#endif
