// Clipping: to the viewport rectangle while bit 0x400000 is on (not for
// format 0), and to the frame for vertices far outside it.
#include "render_target.h"

namespace r3d_test {
namespace {

// The colour expected where something was drawn; the expected frames use 0 for the cleared
// background.
constexpr uint32_t kWhite = 0x00FFFFFF;

class Clipping : public RenderTarget {
  protected:
    // The base class has to set up the context first, because the clear needs it.
    void SetUp() override {
        RenderTarget::SetUp();
        Clear(Packed(0, 0, 0));
    }
    // The state takes unsigned values, so a negative edge is passed as its two's complement: -50
    // becomes 0xFFFFFFCE.
    void Viewport(int left, int top, int right, int bottom) {
        R3dSetState(context, R3dViewportLeft, static_cast<uint32_t>(left));
        R3dSetState(context, R3dViewportTop, static_cast<uint32_t>(top));
        R3dSetState(context, R3dViewportRight, static_cast<uint32_t>(right));
        R3dSetState(context, R3dViewportBottom, static_cast<uint32_t>(bottom));
    }
    // Left and top are inside the rectangle, right and bottom are not: Rect(10, 8, 30, 20) paints
    // columns 10 to 29 and rows 8 to 19. Edges are clamped to the frame, and an empty or reversed
    // rectangle paints nothing.
    std::vector<uint32_t> Rect(int left, int top, int right, int bottom) const {
        std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x)
                expected[static_cast<size_t>(y) * width + x] = kWhite;
        return expected;
    }
    // Reaches past the frame on all sides, so the shape that appears is decided by the clipping
    // alone.
    const std::vector<Point> frameQuad = {{-5, -5}, {60, -5}, {60, 50}, {-5, 50}};
};

TEST_F(Clipping, ViewportRectangleCutsPolygonsLinesAndPoints) {
    Viewport(10, 8, 30, 20);
    Enable(R3dBitViewportClip);
    ASSERT_EQ(DrawXY(R3dQuad, frameQuad), R3dOk);
    ExpectFrame(Rect(10, 8, 30, 20), "quad in the viewport");

    Clear(Packed(0, 0, 0)); // clears only the viewport rectangle
    ASSERT_EQ(R3dClearBuffers(context, R3dClearColourBuffer), R3dOk);
    // The lines run through pixel centres along row 12 and column 20 and start and end outside the
    // viewport. Only columns 10 to 29 and rows 8 to 19 may remain.
    ASSERT_EQ(DrawXY(R3dLineList, {{0.5, 12.5}, {47.5, 12.5}, {20.5, 0.5}, {20.5, 39.5}}), R3dOk);
    // The first point is outside the viewport and must vanish; the second lands on pixel (12, 9).
    ASSERT_EQ(DrawXY(R3dPoints, {{5.5, 5.5}, {12.5, 9.5}}), R3dOk);
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
    for (int x = 10; x < 30; ++x)
        expected[12 * width + x] = kWhite;
    for (int y = 8; y < 20; ++y)
        expected[static_cast<size_t>(y) * width + 20] = kWhite;
    expected[9 * width + 12] = kWhite;
    ExpectFrame(expected, "lines and points in the viewport");
}

TEST_F(Clipping, WithoutTheBitOrInFormatZeroOnlyTheFrameClips) {
    Viewport(10, 8, 30, 20);
    ASSERT_EQ(DrawXY(R3dQuad, frameQuad), R3dOk);
    ExpectFrame(Rect(0, 0, width, height), "bit 0x400000 off");

    Clear(Packed(0, 0, 0));
    Enable(R3dBitViewportClip);
    Disable(R3dBitViewportClip);
    Enable(R3dBitViewportClip);
    R3dSetState(context, R3dClearColour, Packed(0, 0, 0));
    // The bit is off for this clear so that it reaches the whole frame. White left outside the
    // viewport by the first quad would hide an overlay that was wrongly clipped.
    Disable(R3dBitViewportClip);
    ASSERT_EQ(R3dClearBuffers(context, R3dClearColourBuffer), R3dOk);
    Enable(R3dBitViewportClip);
    // Format 0 takes integer coordinates with 16 fraction bits, three values a vertex. These are
    // the corners of frameQuad.
    int32_t overlay[12] = {-5 << 16, -5 << 16, 0, 60 << 16, -5 << 16, 0,
                           60 << 16, 50 << 16, 0, -5 << 16, 50 << 16, 0};
    ASSERT_EQ(R3dPrimitive(context, R3dQuad, R3dFormatOverlay, 4, R3dFormatOverlayBytes, overlay),
              R3dOk);
    ExpectFrame(Rect(0, 0, width, height), "format 0 ignores the viewport");
}

TEST_F(Clipping, EmptyOrOutsideViewportDrawsNothing) {
    Enable(R3dBitViewportClip);
    // In turn: no width, left beyond right, wholly past the right and bottom of the frame, and
    // wholly above and to the left of it.
    for (auto [l, t, r, b] : {std::array{20, 10, 20, 30}, std::array{30, 10, 20, 30},
                              std::array{100, 100, 200, 200}, std::array{-50, -50, -10, -10}}) {
        Viewport(l, t, r, b);
        ASSERT_EQ(DrawXY(R3dQuad, frameQuad), R3dOk);
    }
    // One check serves all four cases, since nothing is cleared between them and a pixel drawn by
    // any would remain.
    ExpectFrame(Rect(0, 0, 0, 0), "nothing");
}

TEST_F(Clipping, FarOutsideVerticesKeepTheirEdgesInTheFrame) {
    // Huge triangles whose edges cross the frame; pixels within 1/50 pixel
    // of an edge are not judged (vertices beyond the guard band move onto it
    // in float).
    const std::vector<std::vector<Point>> triangles = {
        {{-1e6, 3.25}, {1e6, 9.75}, {20.5, 1e6}},
        {{-3e9, -2e9}, {4e9, -1e9}, {1.5, 35.5}},
        {{13.25, -1e30}, {1e30, 1e30}, {-1e30, 1e30}},
        {{-100000, 20}, {100000, 20.5}, {100000, 21.5}},
        {{-3.4e38, 17.5}, {3.4e38, 17.5}, {22.5, 3.4e38}},
    };
    for (const auto &triangle : triangles) {
        Clear(Packed(0, 0, 0));
        ASSERT_EQ(DrawXY(R3dTriangle, triangle), R3dOk);
        std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
        std::vector<bool> ignore(expected.size(), false);
        int inside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                size_t i = static_cast<size_t>(y) * width + x;
                // Coverage is judged at the pixel's centre, hence the added half.
                bool covered = CoveredByPolygon(triangle, x + 0.5, y + 0.5);
                expected[i] = covered ? kWhite : 0;
                inside += covered;
                ignore[i] = DistanceToOutline(triangle, x + 0.5, y + 0.5) < 0.02;
            }
        // Makes sure the triangle reaches the frame, as otherwise drawing nothing at all would
        // pass.
        EXPECT_GT(inside, 0);
        ExpectFrame(expected, "far vertices", &ignore);
    }
    Clear(Packed(0, 0, 0));
    // One line runs left to right along row 5, the other from bottom to top along column 30. Both
    // must cross the whole frame without gaps or drift, however far away their ends are.
    ASSERT_EQ(DrawXY(R3dLineList, {{-1e7, 5.5}, {1e7, 5.5}, {30.5, 1e20}, {30.5, -1e20}}), R3dOk);
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
    for (int x = 0; x < width; ++x)
        expected[5 * width + x] = kWhite;
    for (int y = 0; y < height; ++y)
        expected[static_cast<size_t>(y) * width + 30] = kWhite;
    ExpectFrame(expected, "far lines");
}

} // namespace
} // namespace r3d_test
