// Spans of every short width at the ends of a row and inside it, in frames
// of every narrow width: the span loop draws several pixels at a time and
// finishes a row with a group that overlaps the pixels before it, so these
// check that exactly the span's pixels change and that the depth test and
// depth write hold per pixel at its ends.
#include "render_target.h"

namespace r3d_test {
namespace {

class SpanEdges : public RenderTarget {
  protected:
    static constexpr float kNear = 0.2f, kFar = 0.8f, kSpanDepth = 0.5f;
    static constexpr uint32_t kSpanWord = 0x00C86432u; // Packed(200, 100, 50)

    static uint32_t StripeWord(int column) { return static_cast<uint32_t>(10 + column) << 8; }
    static bool NearColumn(int column) { return column % 3 == 1; }

    // Format 3 quad over columns [left, right) and rows [top, bottom), all
    // four vertices of one colour.
    int32_t Rectangle(double left, double right, double top, double bottom, float z, uint32_t red,
                      uint32_t green, uint32_t blue) {
        std::vector<float> data;
        for (Point p :
             {Point{left, top}, Point{right, top}, Point{right, bottom}, Point{left, bottom}}) {
            for (float value : {static_cast<float>(p.x), static_cast<float>(p.y), z, red / 255.0f,
                                green / 255.0f, blue / 255.0f, 1.0f})
                data.push_back(value);
        }
        return Draw(R3dQuad, 3, data, 7);
    }

    // Columns alternate near and far depths, each with its own colour.
    void DrawStripes() {
        Clear(Packed(0, 0, 0));
        R3dSetState(context, R3dDepthFunction, R3dDepthLessEqual);
        Enable(R3dBitDepth);
        for (int column = 0; column < width; ++column)
            ASSERT_EQ(Rectangle(column, column + 1, 0, height, NearColumn(column) ? kNear : kFar, 0,
                                10 + column, 0),
                      R3dOk);
    }
};

TEST_F(SpanEdges, OnlyTheSpanChangesAndEachPixelIsDepthTested) {
    for (bool gouraud : {false, true}) {
        for (int frameWidth : {1, 2, 3, 4, 5, 7, 8, 9, 17}) {
            for (int spanWidth = 1; spanWidth <= 9 && spanWidth <= frameWidth; ++spanWidth) {
                // At the row's start, at its end and, where there is room,
                // one pixel in from each.
                for (int left : {0, frameWidth - spanWidth, 1, frameWidth - spanWidth - 1}) {
                    if (left < 0 || left + spanWidth > frameWidth) continue;
                    SCOPED_TRACE(testing::Message()
                                 << (gouraud ? "Gouraud" : "flat") << ", frame " << frameWidth
                                 << ", span [" << left << ", " << left + spanWidth << ")");
                    Open(frameWidth, 4);
                    DrawStripes();
                    if (gouraud)
                        Enable(R3dBitGouraud);
                    else
                        Disable(R3dBitGouraud);
                    ASSERT_EQ(Rectangle(left, left + spanWidth, 1, 3, kSpanDepth, 200, 100, 50),
                              R3dOk);
                    // A far layer shows where the span wrote its depth and
                    // where it left the stripes' own.
                    ASSERT_EQ(Rectangle(0, frameWidth, 0, 4, 0.6f, 0, 0, 255), R3dOk);

                    std::vector<uint32_t> expected(static_cast<size_t>(frameWidth) * 4);
                    for (int y = 0; y < 4; ++y) {
                        for (int x = 0; x < frameWidth; ++x) {
                            bool inSpan = y >= 1 && y < 3 && x >= left && x < left + spanWidth;
                            uint32_t word = 0x000000FFu; // the far layer over a far stripe
                            if (NearColumn(x))
                                word = StripeWord(x);
                            else if (inSpan)
                                word = kSpanWord;
                            expected[static_cast<size_t>(y) * frameWidth + x] = word;
                        }
                    }
                    ExpectFrame(expected, "span over stripes");
                    if (HasFailure()) return;
                }
            }
        }
    }
}

} // namespace
} // namespace r3d_test
