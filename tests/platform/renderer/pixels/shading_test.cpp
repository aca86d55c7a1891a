// Colour, blending, depth and culling: Gouraud colours against barycentric
// interpolation, blend arithmetic within 1 per channel, the depth test with
// the working state's function, and back-face culling by signed area.
#include "render_target.h"

namespace r3d_test {
namespace {

// Fixture for drawing into a small frame and reading pixels back. Each test sets its state, draws
// and compares words of the frame, so state set in one step holds for the later steps of the same
// test.
class Shading : public RenderTarget {
  protected:
    // The base sets up the target first, because the clear to black needs something to draw on.
    void SetUp() override {
        RenderTarget::SetUp();
        Clear(Packed(0, 0, 0));
    }
    // A quad over the whole frame in format 1 at depth z.
    int32_t FillFrame(float z) {
        double w = width, h = height;
        // The corners run clockwise on the screen, the same order the culling test treats as
        // front-facing.
        return DrawXY(R3dQuad, {{0, 0}, {w, 0}, {w, h}, {0, h}}, z);
    }
};

// Colour channels run from 0 to 1. Position and colour are read separately, so a triangle can take
// its places from one vertex order and its colours from another.
struct ColouredVertex {
    double x, y;
    float red, green, blue;
};

TEST_F(Shading, GouraudColoursAreExactAtVerticesAndBarycentricBetween) {
    // Each triangle puts a different vertex at its top-left corner, where the
    // pixel centre is covered and the colour must come out exactly.
    const ColouredVertex a{2.5, 2.5, 1.0f, 51 / 255.0f, 153 / 255.0f};
    const ColouredVertex b{40.5, 2.5, 0.0f, 1.0f, 102 / 255.0f};
    const ColouredVertex c{2.5, 36.5, 204 / 255.0f, 0.0f, 1.0f};
    const ColouredVertex triangles[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};
    Enable(R3dBitGouraud);
    for (int first = 0; first < 3; ++first) {
        Clear(Packed(0, 0, 0));
        const ColouredVertex *corners = triangles[first];
        std::vector<float> data;
        for (int i = 0; i < 3; ++i) {
            // Put the vertex with this colour at the top-left corner (2.5, 2.5).
            const ColouredVertex &colour = corners[i];
            const ColouredVertex &place = triangles[0][i];
            // Seven floats per vertex: x, y, depth, red, green, blue, alpha. The places stay fixed
            // while the colours rotate, so coverage is the same in all three rounds.
            data.insert(data.end(), {static_cast<float>(place.x), static_cast<float>(place.y), 0.5f,
                                     colour.red, colour.green, colour.blue, 1.0f});
        }
        ASSERT_EQ(Draw(R3dTriangle, 3, data, 7), R3dOk);
        std::vector<uint32_t> frame = Frame();
        // The centre of pixel (2, 2) is (2.5, 2.5), exactly the first vertex, where the other two
        // weights are zero.
        uint32_t corner = frame[2 * width + 2];
        EXPECT_EQ(Red(corner), static_cast<uint32_t>(std::lround(corners[0].red * 255)));
        EXPECT_EQ(Green(corner), static_cast<uint32_t>(std::lround(corners[0].green * 255)));
        EXPECT_EQ(Blue(corner), static_cast<uint32_t>(std::lround(corners[0].blue * 255)));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The legs are 40.5 - 2.5 = 38 and 36.5 - 2.5 = 34 long. Pixel (21, 2) has its
                // centre at (21.5, 2.5), so wb = 19 / 38 = 0.5, wc = 0 and wa = 0.5; in the first
                // round its red should be near 127.5.
                double px = x + 0.5, py = y + 0.5;
                // Barycentric weights over the placed triangle a-b-c.
                double wb = (px - 2.5) / 38.0, wc = (py - 2.5) / 34.0, wa = 1 - wb - wc;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                // A centre exactly on an edge has a zero weight and gets past the sign test, so
                // the coverage rule decides whether that pixel belongs to the triangle.
                if (!CoveredByPolygon({{2.5, 2.5}, {40.5, 2.5}, {2.5, 36.5}}, px, py)) continue;
                uint32_t got = frame[static_cast<size_t>(y) * width + x];
                // The member pointer lets one formula serve all three channels. The result is left
                // unrounded, and the tolerance of 1 absorbs the conversion to a byte.
                auto expect = [&](float ColouredVertex::*channel) {
                    return 255 * (wa * corners[0].*channel + wb * corners[1].*channel +
                                  wc * corners[2].*channel);
                };
                ASSERT_NEAR(Red(got), expect(&ColouredVertex::red), 1.0) << x << "," << y;
                ASSERT_NEAR(Green(got), expect(&ColouredVertex::green), 1.0) << x << "," << y;
                ASSERT_NEAR(Blue(got), expect(&ColouredVertex::blue), 1.0) << x << "," << y;
            }
        // Monotone along the top edge from the first vertex to the second.
        for (int x = 3; x < 40; ++x) {
            uint32_t left = frame[2 * width + x - 1], here = frame[2 * width + x];
            bool redFalls = corners[1].red <= corners[0].red;
            EXPECT_TRUE(redFalls ? Red(here) <= Red(left) : Red(here) >= Red(left)) << x;
        }
    }
}

TEST_F(Shading, FlatShadingTakesTheFirstVertexColour) {
    // Red at (4, 4), green at (40, 4) and blue at (4, 30), with the Gouraud bit not enabled here.
    std::vector<float> data = {4, 4, 0, 1, 0, 0, 1, 40, 4, 0, 0, 1, 0, 1, 4, 30, 0, 0, 0, 1, 1};
    ASSERT_EQ(Draw(R3dTriangle, 3, data, 7), R3dOk);
    EXPECT_EQ(Pixel(10, 10), 0x00FF0000u);
    // This pixel lies close to the blue third vertex, so interpolation would make it mostly blue;
    // pure red shows that the first vertex alone counts.
    EXPECT_EQ(Pixel(5, 25), 0x00FF0000u);
}

struct BlendCase {
    uint32_t sourceFactor, destinationFactor;
    uint32_t source, alpha, destination; // one grey level each
    double expected;
};

TEST_F(Shading, BlendArithmeticIsWithinOnePerChannel) {
    // Expected values are in 0..255. In the second case alpha 64 weights the source and 255 - 64 =
    // 191 the destination: (200 * 64 + 100 * 191) / 255 is about 125.1. In the last, each side is
    // weighted by the complement of its own colour, giving about 111.7.
    const BlendCase cases[] = {
        {4, 5, 255, 128, 0, 255 * 128 / 255.0},
        {4, 5, 200, 64, 100, (200 * 64 + 100 * 191) / 255.0},
        {4, 5, 10, 0, 250, 250},
        {4, 5, 10, 255, 250, 10},
        {1, 1, 200, 255, 100, 255},               // one, one: saturates
        {0, 2, 128, 255, 200, 200 * 128 / 255.0}, // destination x source colour
        {6, 0, 100, 255, 51, 100 * 51 / 255.0},   // source x destination colour
        {3, 7, 64, 255, 128, (64 * 191 + 128 * 127) / 255.0},
    };
    Enable(R3dBitBlend);
    for (const BlendCase &c : cases) {
        R3dSetState(context, R3dSourceBlend, c.sourceFactor);
        R3dSetState(context, R3dDestinationBlend, c.destinationFactor);
        // The clear lays down the destination grey, which the quad then blends over; each case
        // must start from its own.
        Clear(Packed(c.destination, c.destination, c.destination));
        R3dSetState(context, R3dDrawColour, Packed(c.source, c.source, c.source, c.alpha));
        ASSERT_EQ(FillFrame(0.5f), R3dOk);
        uint32_t got = Pixel(20, 20);
        EXPECT_NEAR(Red(got), c.expected, 1.0)
            << c.sourceFactor << "/" << c.destinationFactor << " s=" << c.source << " a=" << c.alpha
            << " d=" << c.destination;
        // Grey over grey must stay grey exactly, so the tolerance check on red covers green and
        // blue as well.
        EXPECT_EQ(Red(got), Green(got));
        EXPECT_EQ(Red(got), Blue(got));
    }
}

TEST_F(Shading, VertexAlphaBlendsSmoothPolygons) {
    // A smooth polygon half transparent: a = 0.5 at every vertex, over grey 100.
    Clear(Packed(100, 100, 100));
    // No blend factors are set here, so the result rests on those in force after setup weighting
    // by source alpha and its complement. The expected value is 177.5, and alpha rounded to either
    // 127 or 128 stays within 1 of it.
    Enable(R3dBitBlend | R3dBitGouraud);
    std::vector<float> data = {0,  0,  0.5f, 1, 1, 1, 0.5f, 48, 0,  0.5f, 1, 1, 1, 0.5f,
                               48, 40, 0.5f, 1, 1, 1, 0.5f, 0,  40, 0.5f, 1, 1, 1, 0.5f};
    ASSERT_EQ(Draw(R3dQuad, 3, data, 7), R3dOk);
    EXPECT_NEAR(Red(Pixel(20, 20)), (255 * 127.5 + 100 * 127.5) / 255, 1.0);
}

TEST_F(Shading, DepthTestPassesTheSameOrNearerWithTheWorkingFunction) {
    R3dSetState(context, R3dDepthFunction, R3dDepthLessEqual);
    Enable(R3dBitDepth);
    // A failed ASSERT inside the lambda leaves only the lambda, not the test. The steps below
    // build on each other, since each layer is tested against the depth stored by the earlier
    // ones.
    auto drawAt = [&](float z, uint32_t colour) {
        R3dSetState(context, R3dDrawColour, colour);
        ASSERT_EQ(FillFrame(z), R3dOk);
    };
    drawAt(0.5f, Packed(255, 0, 0));
    EXPECT_EQ(Pixel(9, 9), 0x00FF0000u);
    drawAt(0.7f, Packed(0, 255, 0));
    EXPECT_EQ(Pixel(9, 9), 0x00FF0000u) << "farther fails";
    drawAt(0.5f, Packed(0, 0, 255));
    EXPECT_EQ(Pixel(9, 9), 0x000000FFu) << "the same depth passes";
    drawAt(0.25f, Packed(255, 255, 255));
    EXPECT_EQ(Pixel(9, 9), 0x00FFFFFFu) << "nearer passes";

    // The stored depth is now 0.25, so drawing at 0.25 again separates this function from the
    // previous one: equality must fail.
    R3dSetState(context, R3dDepthFunction, R3dDepthNearer);
    drawAt(0.25f, Packed(1, 2, 3));
    EXPECT_EQ(Pixel(9, 9), 0x00FFFFFFu);

    Disable(R3dBitDepth);
    drawAt(0.9f, Packed(0, 255, 0));
    EXPECT_EQ(Pixel(9, 9), 0x0000FF00u) << "no test without bit 8";
    Enable(R3dBitDepth);
    R3dSetState(context, R3dDepthFunction, R3dDepthLessEqual);
    // Had the untested layer stored its 0.9, 0.3 would be nearer and turn the pixel red.
    drawAt(0.3f, Packed(255, 0, 0));
    EXPECT_EQ(Pixel(9, 9), 0x0000FF00u) << "0.25 is still stored: no depth write either";

    // Lines and points take part in the depth test too.
    R3dSetState(context, R3dDrawColour, Packed(0, 0, 255));
    // The line runs through the centres of row 9 and the point sits on the centre of pixel (9,
    // 12). Against the stored 0.25, depth 0.9 must fail and 0.1 must pass.
    ASSERT_EQ(DrawXY(R3dLineList, {{0.5, 9.5}, {47.5, 9.5}}, 0.9f), R3dOk);
    ASSERT_EQ(DrawXY(R3dPoints, {{9.5, 12.5}}, 0.9f), R3dOk);
    EXPECT_EQ(Pixel(9, 9), 0x0000FF00u);
    EXPECT_EQ(Pixel(9, 12), 0x0000FF00u);
    ASSERT_EQ(DrawXY(R3dLineList, {{0.5, 9.5}, {47.5, 9.5}}, 0.1f), R3dOk);
    ASSERT_EQ(DrawXY(R3dPoints, {{9.5, 12.5}}, 0.1f), R3dOk);
    EXPECT_EQ(Pixel(9, 9), 0x000000FFu);
    EXPECT_EQ(Pixel(9, 12), 0x000000FFu);

    // The line left 0.1 at pixel (9, 9), so 0.99 can pass only if the clear replaced it.
    ASSERT_EQ(R3dClearBuffers(context, R3dClearDepthBuffer), R3dOk);
    drawAt(0.99f, Packed(9, 9, 9));
    EXPECT_EQ(Pixel(9, 9), 0x00090909u) << "a depth clear restores the farthest depth";
}

TEST_F(Shading, BackFacesAreCulledBySignedArea) {
    // With y pointing down, the shoelace sum gives this order an area of +936 (36 by 26) and the
    // reversed order -936. The corners are identical, so only the sign differs.
    const std::vector<Point> clockwise = {{4, 4}, {40, 4}, {40, 30}, {4, 30}};
    const std::vector<Point> counterClockwise = {{4, 4}, {4, 30}, {40, 30}, {40, 4}};
    ASSERT_EQ(DrawXY(R3dPolygon, counterClockwise), R3dOk);
    EXPECT_EQ(Pixel(20, 20), 0x00FFFFFFu) << "drawn without culling";
    Enable(R3dBitCullBack);
    // Wipes the white left by the unculled draw, which would otherwise hide whether the next
    // polygon was dropped.
    Clear(Packed(0, 0, 0));
    ASSERT_EQ(DrawXY(R3dPolygon, counterClockwise), R3dOk);
    EXPECT_EQ(Pixel(20, 20), 0u) << "counter-clockwise on the screen is a back face";
    // The front face is drawn with culling still on, showing that the bit drops one winding rather
    // than everything.
    ASSERT_EQ(DrawXY(R3dPolygon, clockwise), R3dOk);
    EXPECT_EQ(Pixel(20, 20), 0x00FFFFFFu);
}

} // namespace
} // namespace r3d_test
