// The four-lane textured spans against the pixel-by-pixel loop, which is
// the reference: for nearest and bilinear sampling, affine and perspective,
// with and without the depth and alpha tests, the texel replacing the
// colour or modulating the flat or Gouraud colour, every span 1..9 wide
// (and a few longer) at the ends of rows and inside them must leave the
// colour and depth buffers exactly as the scalar loop leaves them, word for
// word and bit for bit (lane_compare.h). The planes reach negative and
// large coordinates, wrap at both edges of textures from 1x1 up, and push
// the floor to its limits.
#include "lane_compare.h"

#if R3D_SSE2

namespace {

using r3d::BlendMode;
using r3d::EncodePipeline;
using r3d::FragmentJob;
using r3d::PipelineKey;
using r3d::Plane;
using r3d::TextureFilter;
using r3d_test::lanes::Hash;
using r3d_test::lanes::MakeFrame;
using r3d_test::lanes::Placement;
using r3d_test::lanes::SpanLanesMatch;

struct Texture {
    int32_t width, height, widthShift;
    std::vector<uint32_t> texels;
};

Texture MakeTexture(int32_t widthShift, int32_t heightShift) {
    Texture texture{1 << widthShift, 1 << heightShift, widthShift, {}};
    texture.texels.resize(static_cast<size_t>(texture.width) * texture.height);
    for (size_t i = 0; i < texture.texels.size(); ++i)
        texture.texels[i] = Hash(static_cast<uint32_t>(i) + 77u);
    return texture;
}

// Texture coordinates across a span: where they start and how fast they
// move, in texture units per pixel.
struct Mapping {
    const char *name;
    Plane s, t, q;
};

const Mapping kMappings[] = {
    {"inside", {0.1f, 0.037f, 0.011f}, {0.2f, -0.009f, 0.041f}, {1.0f, 0.0f, 0.0f}},
    {"negative", {-0.6f, 0.29f, -0.13f}, {-1.3f, -0.071f, 0.17f}, {1.0f, 0.0f, 0.0f}},
    {"across edges", {0.97f, 0.011f, 0.0f}, {-0.02f, 0.003f, 0.013f}, {1.0f, 0.0f, 0.0f}},
    {"receding", {0.3f, 0.05f, 0.02f}, {0.45f, 0.01f, 0.06f}, {0.6f, -0.07f, 0.05f}},
    // q crosses zero: the scalar loop's 1e30 for q <= 1e-30 sends the
    // coordinates far past the floor's limits.
    {"behind", {0.5f, 0.2f, 0.1f}, {-0.5f, 0.3f, 0.1f}, {0.1f, -0.04f, 0.01f}},
    {"huge", {3.0e9f, -1.1e9f, 2.0e8f}, {-2.5e9f, 7.0e8f, 1.0e9f}, {1.0f, 0.0f, 0.0f}},
};

FragmentJob MakeJob(const Texture &texture, const Mapping &mapping) {
    FragmentJob job{};
    job.texture = {texture.texels.data(),
                   texture.width - 1,
                   texture.height - 1,
                   texture.widthShift,
                   static_cast<float>(texture.width),
                   static_cast<float>(texture.height)};
    job.flat = {200, 90, 31, 255};
    job.at.red = {40.0f, 31.0f, 5.0f};
    job.at.green = {250.0f, -27.0f, 13.0f};
    job.at.blue = {128.0f, 3.5f, -40.0f};
    job.at.alpha = {255.0f, 0.0f, 0.0f};
    job.depthFunction = R3dDepthNearer | R3dDepthSame;
    job.alphaReference = 100;
    job.at.originX = 2;
    job.at.originY = 1;
    job.at.depth = {0.5f, 0.07f, -0.2f};
    job.at.s = mapping.s;
    job.at.t = mapping.t;
    job.at.q = mapping.q;
    return job;
}

template <uint32_t Code> void ExpectLanesMatchTheScalarLoop() {
    constexpr PipelineKey key = r3d::DecodePipeline(Code);
    SCOPED_TRACE(testing::Message()
                 << (key.filter == TextureFilter::Bilinear ? "bilinear" : "nearest")
                 << (key.modulate ? (key.gouraud ? ", modulating Gouraud" : ", modulating flat")
                                  : ", replacing")
                 << (key.perspective ? ", perspective" : ", affine")
                 << (key.depth ? ", depth test" : "") << (key.alphaTest ? ", alpha test" : ""));
    const Texture textures[] = {MakeTexture(0, 0), MakeTexture(1, 3), MakeTexture(3, 2),
                                MakeTexture(6, 5)};
    for (const Texture &texture : textures) {
        for (const Mapping &mapping : kMappings) {
            SCOPED_TRACE(testing::Message() << "texture " << texture.width << "x" << texture.height
                                            << ", " << mapping.name);
            const FragmentJob job = MakeJob(texture, mapping);
            for (const Placement &placement : r3d_test::lanes::SpanPlacements())
                ASSERT_TRUE(SpanLanesMatch<Code>(job, MakeFrame(placement.frameWidth), placement));
        }
    }
}

constexpr uint32_t Textured(TextureFilter filter, bool perspective, bool depth, bool alphaTest,
                            bool modulate = false, bool gouraud = false) {
    return EncodePipeline(
        PipelineKey{gouraud, filter, perspective, depth, alphaTest, BlendMode::Off, modulate});
}

template <TextureFilter Filter> void ExpectEveryCombination() {
    ExpectLanesMatchTheScalarLoop<Textured(Filter, false, false, false)>();
    ExpectLanesMatchTheScalarLoop<Textured(Filter, false, true, false)>();
    ExpectLanesMatchTheScalarLoop<Textured(Filter, true, false, false)>();
    ExpectLanesMatchTheScalarLoop<Textured(Filter, true, true, false)>();
    ExpectLanesMatchTheScalarLoop<Textured(Filter, false, false, true)>();
    ExpectLanesMatchTheScalarLoop<Textured(Filter, true, true, true)>();
    ExpectLanesMatchTheScalarLoop<Textured(Filter, true, true, false, true, false)>();
    ExpectLanesMatchTheScalarLoop<Textured(Filter, false, true, true, true, true)>();
    ExpectLanesMatchTheScalarLoop<Textured(Filter, true, false, false, true, true)>();
}

TEST(TexturedSpanLanes, NearestLanesDrawWhatTheScalarLoopDraws) {
    ExpectEveryCombination<TextureFilter::Nearest>();
}

TEST(TexturedSpanLanes, BilinearLanesDrawWhatTheScalarLoopDraws) {
    ExpectEveryCombination<TextureFilter::Bilinear>();
}

} // namespace

#endif
