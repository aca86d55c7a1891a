// A large call's set-up runs when clipping overflows a run: a call whose
// triangles each become two after clipping to the guard band fills the
// runs' room before their polygons end, so the call is drawn in further rounds from
// where a run stopped. Every pixel must still see the triangles in the order
// of the call, each once.
#include "render_target.h"

namespace r3d_test {
namespace {

constexpr int kFrameWidth = 128;
// The most triangles one call takes: 65535 vertices.
constexpr int kTriangles = 65535 / 3;
constexpr int kThreads = 4;

// Triangle i is a sliver over the centre of column Column(i) only, its ends
// beyond the guard band, so each is clipped into a quadrilateral: two
// triangles. The columns come in a scattered order.
int Column(int i) { return (i * 37) % kFrameWidth; }

// Format 3, flat: the first vertex's colour.
std::vector<float> Slivers(bool additive) {
    std::vector<float> data;
    for (int i = 0; i < kTriangles; ++i) {
        const float x = static_cast<float>(Column(i));
        float red = static_cast<float>(i & 0xFF) / 255.0f;
        float green = static_cast<float>((i >> 8) & 0xFF) / 255.0f, blue = 0.5f;
        if (additive) red = 1.0f / 255.0f, green = 0.0f, blue = 0.0f;
        const float corners[3][2] = {{x + 0.25f, -1e6f}, {x + 0.75f, -1e6f}, {x + 0.5f, 1e6f}};
        for (const auto &corner : corners)
            data.insert(data.end(), {corner[0], corner[1], 0.5f, red, green, blue, 1.0f});
    }
    return data;
}

class SplitOrder : public RenderTarget {
  protected:
    void SetUp() override { Open(kFrameWidth, 1); }

    // Opaque, or adding every triangle's colour to the pixel's.
    std::vector<uint32_t> DrawWith(int32_t threads, bool additive) {
        EXPECT_TRUE(r3d::SetRenderThreads(context, threads));
        R3dSetState(context, R3dSourceBlend, R3dBlendOne);
        R3dSetState(context, R3dDestinationBlend, R3dBlendOne);
        Disable(R3dBitCullBack | R3dBitGouraud | R3dBitDepth | R3dBitBlend);
        if (additive) Enable(R3dBitBlend);
        Clear(Packed(0, 0, 0));
        EXPECT_EQ(Draw(R3dTriangle, 3, Slivers(additive), 7), R3dOk);
        return Frame();
    }
};

TEST_F(SplitOrder, ClippingThatOverflowsTheQueuesKeepsTheCallsOrder) {
    int last[kFrameWidth], covering[kFrameWidth] = {};
    for (int i = 0; i < kTriangles; ++i) {
        last[Column(i)] = i;
        ++covering[Column(i)];
    }
    // Opaque: each pixel shows the last triangle over it.
    const std::vector<uint32_t> opaque = DrawWith(kThreads, false);
    for (int x = 0; x < kFrameWidth; ++x)
        EXPECT_EQ(opaque[x], (static_cast<uint32_t>(last[x] & 0xFF) << 16) |
                                 (static_cast<uint32_t>((last[x] >> 8) & 0xFF) << 8) | 128u)
            << "column " << x;
    // Added up: each triangle over a pixel counts once (fewer than 255 per
    // column).
    const std::vector<uint32_t> added = DrawWith(kThreads, true);
    for (int x = 0; x < kFrameWidth; ++x)
        EXPECT_EQ(added[x], static_cast<uint32_t>(covering[x]) << 16) << "column " << x;
}

} // namespace
} // namespace r3d_test
