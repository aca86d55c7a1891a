// Which pixels triangles, quadrilaterals and convex polygons cover: the
// top-left rule against exact geometry, and shared edges painted once.
#include "render_target.h"

namespace r3d_test {
namespace {

// Draws a shape through the library and compares the whole frame with a second one, built by
// testing the centre of each pixel against the same outline in floating point. Coverage builds
// that second frame; PaintCount derives from it and turns on additive blending with a dim grey, so
// a pixel's value tells how many times it was painted. The frame has to be cleared before a draw,
// since leftovers would count as coverage. One test replaces the additive blend with source alpha
// to check the same seam with visible colours.
constexpr uint32_t kWhite = 0x00FFFFFF;

class Coverage : public RenderTarget {
  protected:
    // Row-major, like the frame it is compared with. White is expected because the tests that use
    // it directly set no draw colour of their own.
    std::vector<uint32_t> Reference(const std::vector<Point> &polygon) const {
        std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (CoveredByPolygon(polygon, x + 0.5, y + 0.5))
                    expected[static_cast<size_t>(y) * width + x] = kWhite;
        return expected;
    }
};

// The one vertex list goes both to the draw call and to the reference, so it must run round a
// single outline in order.
struct Shape {
    const char *name;
    int32_t primitive;
    std::vector<Point> vertices;
};

// Vertices on the 1/256 grid, so the reference sees the same geometry.
const Shape kShapes[] = {
    {"clockwise triangle", R3dTriangle, {{3.25, 2.5}, {30.75, 9.125}, {8.5, 33.875}}},
    {"counter-clockwise triangle", R3dTriangle, {{3.25, 2.5}, {8.5, 33.875}, {30.75, 9.125}}},
    {"edges through pixel centres", R3dTriangle, {{4.5, 4.5}, {20.5, 4.5}, {4.5, 20.5}}},
    {"flat bottom on centres", R3dTriangle, {{12.5, 2.5}, {22.5, 12.5}, {2.5, 12.5}}},
    {"steep sliver", R3dTriangle, {{10.0, 1.0}, {10.75, 1.0}, {30.25, 38.5}}},
    {"shallow sliver", R3dTriangle, {{1.0, 10.0}, {46.0, 12.5}, {1.0, 10.5}}},
    {"tiny triangle", R3dTriangle, {{7.4375, 7.4375}, {7.5625, 7.5}, {7.5, 7.5625}}},
    {"axis-aligned quad on pixel corners", R3dQuad, {{5, 6}, {21, 6}, {21, 17}, {5, 17}}},
    {"rotated quad", R3dQuad, {{20.5, 1.25}, {38.0, 18.5}, {20.5, 35.75}, {3.0, 18.5}}},
    {"pentagon", R3dPolygon, {{24, 2}, {42.5, 15.25}, {35.5, 37}, {12.5, 37}, {5.5, 15.25}}},
};

// The first two shapes hold the same corners in opposite order and must give the same pixels. For
// the quad on pixel corners that means columns 5 to 20 and rows 6 to 16, 176 pixels. For the
// triangle through centres, row 4 runs from column 4 to 19: the top and left edges count as
// inside, the slanted one does not.
TEST_F(Coverage, ShapesCoverExactlyThePixelsOfTheTopLeftRule) {
    for (const Shape &shape : kShapes) {
        Clear(Packed(0, 0, 0));
        ASSERT_EQ(DrawXY(shape.primitive, shape.vertices), R3dOk) << shape.name;
        ExpectFrame(Reference(shape.vertices), shape.name);
    }
}

TEST_F(Coverage, PolygonOfThirtyTwoVerticesCoversItsDisc) {
    std::vector<Point> polygon;
    for (int i = 0; i < 32; ++i) {
        // Steps of 11.25 degrees. For i = 4 the x coordinate is 24 + 12.0208 = 36.0208, which
        // snaps to 9221/256 = 36.01953.
        double angle = i * (2 * 3.14159265358979323846 / 32);
        // Snap to 1/256 so the reference and the library agree on the outline.
        polygon.push_back({std::round((24 + 17 * std::cos(angle)) * 256) / 256,
                           std::round((20 + 17 * std::sin(angle)) * 256) / 256});
    }
    Clear(Packed(0, 0, 0));
    ASSERT_EQ(DrawXY(R3dPolygon, polygon), R3dOk);
    ExpectFrame(Reference(polygon), "32-gon");
}

// Additive blending counts how often each pixel is painted.
class PaintCount : public Coverage {
  protected:
    // The base set-up has to run first, as the state calls need its context. With both blend
    // factors at one, each layer adds 16 to a channel: 0 means missed, 16 painted once, 32 painted
    // twice. Fifteen layers reach 240, so counts up to there stay distinct before a channel is
    // full.
    void SetUp() override {
        Coverage::SetUp();
        Clear(Packed(0, 0, 0));
        R3dSetState(context, R3dDrawColour, Packed(16, 16, 16));
        R3dSetState(context, R3dSourceBlend, R3dBlendOne);
        R3dSetState(context, R3dDestinationBlend, R3dBlendOne);
        Enable(R3dBitBlend);
    }
    // Uses the reference as a mask, so an uncovered pixel must stay black and a covered one must
    // hold exactly one layer.
    std::vector<uint32_t> Once(const std::vector<Point> &outline) const {
        std::vector<uint32_t> expected = Reference(outline);
        for (uint32_t &pixel : expected)
            pixel = pixel != 0 ? 0x00101010 : 0;
        return expected;
    }
};

// The diagonal a-c belongs to both triangles and is walked in opposite directions, so ownership of
// a pixel must not depend on the direction of the edge.
TEST_F(PaintCount, QuadSplitIntoTwoTrianglesHasNoSeam) {
    Point a{4.25, 3.5}, b{41.0, 7.75}, c{37.5, 35.0}, d{2.75, 30.25};
    ASSERT_EQ(DrawXY(R3dTriangle, {a, b, c, a, c, d}), R3dOk);
    ExpectFrame(Once({a, b, c, d}), "two triangles");
}

TEST_F(PaintCount, TransparentHalvesOfAQuadShowNoSeam) {
    // The driver's own case: a blended quad in two halves, source alpha.
    R3dSetState(context, R3dSourceBlend, R3dBlendSourceAlpha);
    R3dSetState(context, R3dDestinationBlend, R3dBlendInverseSourceAlpha);
    Clear(Packed(0, 0, 200));
    // One layer gives red 255 * 128/255 = 128 and blue 200 * 127/255 = 99.6, rounded to 100. A
    // pixel blended twice would show about 192 and 50, a visible line along the diagonal, which
    // here runs exactly through pixel centres such as (6.5, 6.5).
    R3dSetState(context, R3dDrawColour, Packed(255, 0, 0, 128));
    Point a{6, 6}, b{30.5, 6}, c{30.5, 30.5}, d{6, 30.5};
    ASSERT_EQ(DrawXY(R3dPolygon, {a, b, c}), R3dOk);
    ASSERT_EQ(DrawXY(R3dPolygon, {a, c, d}), R3dOk);
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0x000000C8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (CoveredByPolygon({a, b, c, d}, x + 0.5, y + 0.5))
                expected[static_cast<size_t>(y) * width + x] = 0x00800064; // 128, 0, 100
    ExpectFrame(expected, "blended halves");
}

TEST_F(PaintCount, FanAroundAPointPaintsEveryPixelOnce) {
    // Eight triangles sharing a centre on a pixel centre and their edges.
    Point centre{23.5, 19.5};
    std::vector<Point> ring = {{23.5, 1.5},  {40.5, 3.5}, {45.5, 19.5}, {40.5, 36.5},
                               {23.5, 38.5}, {6.5, 36.5}, {1.5, 19.5},  {6.5, 3.5}};
    std::vector<Point> triangles;
    // The modulo closes the ring: the last triangle joins ring[7] to ring[0]. The pixel at the
    // centre is a corner of all eight triangles, yet one of them alone may paint it.
    for (size_t i = 0; i < ring.size(); ++i) {
        triangles.push_back(centre);
        triangles.push_back(ring[i]);
        triangles.push_back(ring[(i + 1) % ring.size()]);
    }
    ASSERT_EQ(DrawXY(R3dTriangle, triangles), R3dOk);
    ExpectFrame(Once(ring), "pinwheel");
}

TEST_F(PaintCount, AdjoiningQuadsShareTheirEdge) {
    // Horizontal and vertical shared edges through pixel centres.
    ASSERT_EQ(DrawXY(R3dQuad, {{2.5, 2.5},
                               {20.5, 2.5},
                               {20.5, 20.5},
                               {2.5, 20.5},
                               {20.5, 2.5},
                               {40.5, 2.5},
                               {40.5, 20.5},
                               {20.5, 20.5},
                               {2.5, 20.5},
                               {40.5, 20.5},
                               {40.5, 35.5},
                               {2.5, 35.5}}),
              R3dOk);
    // Column 20 falls to the second quad and row 20 to the third, whose left or top edge lies
    // there. Together they fill columns 2 to 39 and rows 2 to 34.
    ExpectFrame(Once({{2.5, 2.5}, {40.5, 2.5}, {40.5, 35.5}, {2.5, 35.5}}), "three quads");
}

} // namespace
} // namespace r3d_test
