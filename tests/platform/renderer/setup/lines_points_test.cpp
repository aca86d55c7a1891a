// Lines by the diamond-exit rule (first endpoint in, last out) against a
// brute-force reference, the documented rule for lines on pixel boundaries,
// closed outlines painted once, one-pixel points, and colours along lines.
#include "render_target.h"

namespace r3d_test {
namespace {

// Draws lines and points and compares the frame with pixels worked out separately. DiamondExit
// judges one segment against one pixel by distance, and the segment test asks it about the whole
// frame. It has no answer where a segment touches a diamond's border, so the tests on pixel
// boundaries and outlines list or compute their pixels directly. The fixture clears the frame
// once, and tests that draw repeatedly clear it again between draws.
constexpr uint32_t kWhite = 0x00FFFFFF;

// Touching means the segment meets the border of the diamond exactly, where this reference cannot
// decide; the segment test fails on it instead of picking a side.
enum class Verdict { Out, In, Touching };

// Whether segment a-b makes the pixel whose centre is (cx, cy): it meets the
// open diamond |x - cx| + |y - cy| < 1/2 and does not end inside it.
Verdict DiamondExit(Point a, Point b, double cx, double cy) {
    // Distance |dx| + |dy| from the pixel centre at position t along the segment, with 0 at a and
    // 1 at b. A value of 0.5 is the diamond's border.
    auto distance = [&](double t) {
        double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
        return std::fabs(x - cx) + std::fabs(y - cy);
    };
    // Along a straight line this distance is piecewise linear and convex, so its minimum lies at
    // an end or where the line crosses x = cx or y = cy. Testing those four places is enough.
    double best = std::min(distance(0), distance(1));
    // A vertical segment has no single crossing of x = cx, and the division would be by zero. The
    // check on y below does the same for horizontal ones.
    if (b.x != a.x) {
        double t = (cx - a.x) / (b.x - a.x);
        if (t > 0 && t < 1) best = std::min(best, distance(t));
    }
    if (b.y != a.y) {
        double t = (cy - a.y) / (b.y - a.y);
        if (t > 0 && t < 1) best = std::min(best, distance(t));
    }
    if (best == 0.5 || distance(1) == 0.5) return Verdict::Touching;
    // For the segment from (10.6875, 5.5625) to (20.25, 5.5625), pixel 10 is entered at distance
    // 0.25 and left, so it is In. Pixel 20 has the end at distance 0.3125, still inside, so it is
    // Out: columns 10 to 19 are painted.
    return best < 0.5 && distance(1) >= 0.5 ? Verdict::In : Verdict::Out;
}

class Lines : public RenderTarget {
  protected:
    void SetUp() override {
        RenderTarget::SetUp();
        Clear(Packed(0, 0, 0));
    }
};

struct Segment {
    const char *name;
    Point from, to;
};

// End points must be chosen so that no diamond in the frame is merely touched. The segment inside
// one pixel ends within that pixel's diamond and so paints nothing.
const Segment kSegments[] = {
    {"x-major right", {2.3125, 3.6875}, {40.8125, 11.1875}},
    {"x-major left", {40.8125, 30.1875}, {5.3125, 6.6875}},
    {"y-major down", {10.6875, 2.3125}, {14.1875, 37.8125}},
    {"y-major up", {30.1875, 36.8125}, {20.6875, 1.3125}},
    {"diagonal", {3.25, 3.125}, {20.375, 20.25}},
    {"starts past a centre, ends before one", {10.6875, 5.5625}, {20.25, 5.5625}},
    {"starts past the diamond of its pixel", {10.875, 5.875}, {25.125, 7.0}},
    {"inside one pixel", {7.5625, 7.5625}, {7.6875, 7.625}},
    {"short step", {30.3125, 20.375}, {31.6875, 20.625}},
};

TEST_F(Lines, SegmentsMakeThePixelsWhoseDiamondsTheyExit) {
    for (const Segment &segment : kSegments) {
        Clear(Packed(0, 0, 0));
        R3dSetState(context, R3dDrawColour, Packed(255, 255, 255));
        ASSERT_EQ(DrawXY(R3dLineList, {segment.from, segment.to}), R3dOk) << segment.name;
        std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Verdict verdict = DiamondExit(segment.from, segment.to, x + 0.5, y + 0.5);
                ASSERT_NE(verdict, Verdict::Touching) << segment.name << " is ambiguous";
                if (verdict == Verdict::In) expected[static_cast<size_t>(y) * width + x] = kWhite;
            }
        ExpectFrame(expected, segment.name);
    }
}

// Format 0 lines of the overlay, on pixel corners: a line on a boundary
// between two rows (columns) paints the lower (right) one, the pixels whose
// centres lie within its extent, in either direction.
TEST_F(Lines, OverlayLinesOnPixelBoundaries) {
    // End points in whole pixels, with the expected pixels written out by hand. At y = 10 the
    // centres of rows 9 and 10 are both 0.5 away, which DiamondExit would report as Touching.
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> pixels;
    };
    std::vector<Case> cases = {
        {10, 10, 14, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {14, 10, 10, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {5, 5, 5, 8, {{5, 5}, {5, 6}, {5, 7}}},
        {5, 8, 5, 5, {{5, 5}, {5, 6}, {5, 7}}},
    };
    for (const Case &c : cases) {
        Clear(Packed(0, 0, 0));
        // Coordinates in 16.16 fixed point, three values to a vertex: pixel 10 becomes 655360.
        int32_t data[6] = {c.x0 << 16, c.y0 << 16, 0, c.x1 << 16, c.y1 << 16, 0};
        ASSERT_EQ(
            R3dPrimitive(context, R3dLineList, R3dFormatOverlay, 2, R3dFormatOverlayBytes, data),
            R3dOk);
        std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
        for (auto [x, y] : c.pixels)
            expected[static_cast<size_t>(y) * width + x] = kWhite;
        ExpectFrame(expected, "overlay line");
    }
}

// Each segment leaves out its last point and the next one starts there, so corners are painted
// once and the closing point falls on the very first. The segments make 10 + 7 + 10 + 7 = 34
// pixels, as many as the outline has; a corner painted twice would show 0x00202020.
TEST_F(Lines, ClosedStripPaintsEveryOutlinePixelOnce) {
    R3dSetState(context, R3dDrawColour, Packed(16, 16, 16));
    R3dSetState(context, R3dSourceBlend, R3dBlendOne);
    R3dSetState(context, R3dDestinationBlend, R3dBlendOne);
    Enable(R3dBitBlend);
    ASSERT_EQ(
        DrawXY(R3dLineStrip, {{5.5, 5.5}, {15.5, 5.5}, {15.5, 12.5}, {5.5, 12.5}, {5.5, 5.5}}),
        R3dOk);
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
    for (int y = 5; y <= 12; ++y)
        for (int x = 5; x <= 15; ++x)
            if (y == 5 || y == 12 || x == 5 || x == 15)
                expected[static_cast<size_t>(y) * width + x] = 0x00101010;
    ExpectFrame(expected, "outline");
}

// A coordinate is rounded down to its pixel: 3.99 gives 3. The last two points must paint nothing:
// -0.5 must not be cut to column 0, and 48 is just past the last column.
TEST_F(Lines, PointsPaintThePixelThatContainsThem) {
    ASSERT_EQ(DrawXY(R3dPoints, {{10, 10}, {3.99, 7.01}, {47.999, 39.999}, {-0.5, 3}, {48, 5}}),
              R3dOk);
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
    for (auto [x, y] : {std::pair{10, 10}, {3, 7}, {47, 39}})
        expected[static_cast<size_t>(y) * width + x] = kWhite;
    ExpectFrame(expected, "points");
}

TEST_F(Lines, ColoursRunFromTheFirstVertexAlongTheLine) {
    // x, y, z, r, g, b, a: red to blue.
    std::vector<float> line = {2.5f, 5.5f, 0, 1, 0, 0, 1, 42.5f, 5.5f, 0, 0, 0, 1, 1};
    Enable(R3dBitGouraud);
    ASSERT_EQ(Draw(R3dLineList, 3, line, 7), R3dOk);
    std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(frame[5 * width + 2], 0x00FF0000u);
    for (int x = 3; x < 42; ++x) {
        uint32_t left = frame[5 * width + x - 1], here = frame[5 * width + x];
        EXPECT_LE(Red(here), Red(left)) << x;
        EXPECT_GE(Blue(here), Blue(left)) << x;
        // The line is 40 pixels long and starts at the centre of pixel 2, so pixel 22 lies at t =
        // 0.5 and expects a red of 127.5, within one unit.
        double t = (x + 0.5 - 2.5) / 40.0;
        EXPECT_NEAR(Red(here), 255 * (1 - t), 1.0) << x;
    }
    EXPECT_EQ(frame[5 * width + 42], 0u) << "the last endpoint is left out";

    Disable(R3dBitGouraud);
    Clear(Packed(0, 0, 0));
    ASSERT_EQ(Draw(R3dLineList, 3, line, 7), R3dOk);
    for (int x = 2; x < 42; ++x)
        EXPECT_EQ(Pixel(x, 5), 0x00FF0000u) << "flat: the first vertex";
}

} // namespace
} // namespace r3d_test
