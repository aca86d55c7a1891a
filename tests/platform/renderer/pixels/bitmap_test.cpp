// Bitmaps: a 1-bit glyph painted in the drawing colour and a 32-bit image
// copied, each clipped at every edge of the frame, and the 32-bit one also
// to the viewport rectangle.
#include "render_target.h"

namespace r3d_test {
namespace {

// The colour of the clears below as a frame word, red in bits 16 to 23 and blue in the low byte.
// Every expected frame starts from it, so it must change together with them.
constexpr uint32_t kBackground = 0x00102030;

class Bitmaps : public RenderTarget {
  protected:
    void SetUp() override {
        RenderTarget::SetUp();
        Clear(Packed(0x10, 0x20, 0x30));
    }
};

// A 10 x 7 glyph in rows of 2 bytes (one padding byte beyond the 10 bits).
struct Glyph {
    // Ten bits need two bytes, so a pitch of 3 shows whether rows are stepped by the pitch and not
    // by the width.
    static constexpr int kWidth = 10, kHeight = 7, kRowBytes = 3;
    uint8_t bits[kHeight * kRowBytes];
    Glyph() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < 24; ++x) {
                // A pattern that differs in every row and column, and set
                // padding bits that must not be painted.
                bool set = x >= kWidth ? true : ((x * 3 + y * 5) % 7) < 3;
                // The array starts uninitialised, so each byte is zeroed at its first pixel,
                // before any bit is put into it.
                if (x % 8 == 0) bits[y * kRowBytes + x / 8] = 0;
                // The leftmost pixel is the highest bit: x = 5 in row 0 gives 15 % 7 = 1, which is
                // set, as 0x80 >> 5 = 0x04 in byte 0.
                if (set) bits[y * kRowBytes + x / 8] |= 0x80 >> (x % 8);
            }
    }
    bool Set(int x, int y) const { return (bits[y * kRowBytes + x / 8] >> (7 - x % 8)) & 1; }
};

// Negative places cut the left and top edges. At (-9, -6) the glyph keeps one pixel, its (9, 6) at
// frame (0, 0), while the smaller 9 x 6 image misses the frame entirely.
const std::pair<int, int> kPlaces[] = {{5, 5},   {-4, 10}, {42, 12},  {20, -3}, {20, 36},
                                       {-9, -6}, {47, 39}, {-100, 5}, {5, 4000}};

TEST_F(Bitmaps, OneBitGlyphPaintsSetBitsClippedAtEveryEdge) {
    Glyph glyph;
    R3dSetState(context, R3dDrawColour, Packed(255, 128, 0));
    // The viewport rectangle does not clip 1-bit bitmaps.
    R3dSetState(context, R3dViewportRight, 4);
    Enable(R3dBitViewportClip);
    for (auto [px, py] : kPlaces) {
        // The expected frame is background everywhere at first, so the clear runs with the clip
        // bit off and only the draw has it on.
        Disable(R3dBitViewportClip);
        Clear(Packed(0x10, 0x20, 0x30));
        Enable(R3dBitViewportClip);
        ASSERT_EQ(R3dBitmap(context, 0, R3dMaskBitsPerPixel, Glyph::kWidth, Glyph::kHeight,
                            Glyph::kRowBytes, 0, 0, px, py, 0, glyph.bits),
                  R3dOk);
        std::vector<uint32_t> expected(static_cast<size_t>(width) * height, kBackground);
        for (int y = 0; y < Glyph::kHeight; ++y)
            for (int x = 0; x < Glyph::kWidth; ++x) {
                int fx = px + x, fy = py + y;
                // Only the frame's edges count here. At (5, 5) the whole glyph lies beyond the
                // viewport's right edge of 4 and is still expected.
                if (fx >= 0 && fx < width && fy >= 0 && fy < height && glyph.Set(x, y))
                    expected[static_cast<size_t>(fy) * width + fx] = 0x00FF8000;
            }
        ExpectFrame(expected, "glyph");
    }
}

TEST_F(Bitmaps, ThirtyTwoBitImageIsCopiedClippedAtEveryEdgeAndTheViewport) {
    // The pitch is 39 bytes, so odd rows start at odd addresses relative to the first.
    constexpr int kW = 9, kH = 6, kRowBytes = kW * 4 + 3; // an odd pitch
    std::vector<uint8_t> image(kRowBytes * kH);
    auto texel = [](int x, int y) { return Packed(x * 20, y * 30, 200, 255 - x); };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint32_t value = texel(x, y);
            // Copied bytewise because the odd pitch leaves texels unaligned for a 32-bit store.
            std::memcpy(&image[y * kRowBytes + x * 4], &value, 4);
        }
    // The rectangle is set in both passes, so the first also shows that it clips nothing while its
    // bit is off.
    for (bool viewport : {false, true}) {
        R3dSetState(context, R3dViewportLeft, 10);
        R3dSetState(context, R3dViewportTop, 8);
        R3dSetState(context, R3dViewportRight, 30);
        R3dSetState(context, R3dViewportBottom, 20);
        for (auto [px, py] : kPlaces) {
            Disable(R3dBitViewportClip);
            Clear(Packed(0x10, 0x20, 0x30));
            if (viewport) Enable(R3dBitViewportClip);
            ASSERT_EQ(R3dBitmap(context, 0, R3dColourBitsPerPixel, kW, kH, kRowBytes, 0, 0, px, py,
                                0, image.data()),
                      R3dOk);
            int left = viewport ? 10 : 0, top = viewport ? 8 : 0;
            int right = viewport ? 30 : width, bottom = viewport ? 20 : height;
            std::vector<uint32_t> expected(static_cast<size_t>(width) * height, kBackground);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    int fx = px + x, fy = py + y;
                    // Right and bottom are exclusive. In the viewport, the image at (5, 5) covers
                    // columns 5 to 13 and rows 5 to 10, and keeps columns 10 to 13 of rows 8 to
                    // 10.
                    if (fx < left || fx >= right || fy < top || fy >= bottom) continue;
                    uint32_t value = texel(x, y);
                    // Red and blue change places and alpha is dropped: 0xFEC83C14 becomes
                    // 0x00143CC8.
                    expected[static_cast<size_t>(fy) * width + fx] =
                        ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
                }
            ExpectFrame(expected, viewport ? "image in the viewport" : "image");
        }
    }
}

TEST_F(Bitmaps, WiderThanTheFrameOnBothSides) {
    std::vector<uint8_t> bits(13 * 2, 0xFF); // 100 x 2 pixels
    R3dSetState(context, R3dDrawColour, Packed(1, 2, 3));
    // Columns -20 to 79 are covered, so the first visible pixel is bit 20 of the row, in the
    // middle of its third byte.
    ASSERT_EQ(R3dBitmap(context, 0, R3dMaskBitsPerPixel, 100, 2, 13, 0, 0, -20, 3, 0, bits.data()),
              R3dOk);
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height, kBackground);
    for (int y = 3; y < 5; ++y)
        for (int x = 0; x < width; ++x)
            expected[static_cast<size_t>(y) * width + x] = 0x00010203;
    ExpectFrame(expected, "wide glyph");
}

TEST_F(Bitmaps, BadBitmapsDrawNothing) {
    uint8_t bits[64] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(R3dBitmap(context, 0, 8, 4, 4, 4, 0, 0, 0, 0, 0, bits), R3dErrorArgument);
    // Nine pixels need two bytes a row, one more than the pitch gives.
    EXPECT_EQ(R3dBitmap(context, 0, R3dMaskBitsPerPixel, 9, 2, 1, 0, 0, 0, 0, 0, bits),
              R3dErrorSize);
    // Four 32-bit pixels need 16 bytes, so 15 is one short.
    EXPECT_EQ(R3dBitmap(context, 0, R3dColourBitsPerPixel, 4, 2, 15, 0, 0, 0, 0, 0, bits),
              R3dErrorSize);
    // A negative pitch is refused even where its magnitude would fit the row.
    EXPECT_EQ(R3dBitmap(context, 0, R3dColourBitsPerPixel, 4, 2, -16, 0, 0, 0, 0, 0, bits),
              R3dErrorSize);
    EXPECT_EQ(R3dBitmap(context, 0, R3dMaskBitsPerPixel, 8, 2, 1, 0, 0, 0, 0, 0, nullptr),
              R3dErrorArgument);
    // A null pointer is accepted here because a zero width leaves nothing to read.
    EXPECT_EQ(R3dBitmap(context, 0, R3dMaskBitsPerPixel, 0, 2, 1, 0, 0, 0, 0, 0, nullptr), R3dOk)
        << "empty";
    EXPECT_EQ(R3dBitmap(0, 0, R3dMaskBitsPerPixel, 8, 2, 1, 0, 0, 0, 0, 0, bits), R3dErrorContext);
    // Positions whose sums with the size overflow 32 bits.
    EXPECT_EQ(
        R3dBitmap(context, 0, R3dMaskBitsPerPixel, 65535, 1, 8192, 0, 0, INT32_MAX, 0, 0, bits),
        R3dOk);
    // The right edge, INT32_MAX - 2 + 8, does not fit in 32 bits; the next call does the same to
    // the bottom edge.
    EXPECT_EQ(R3dBitmap(context, 0, R3dMaskBitsPerPixel, 8, 8, 1, 0, 0, INT32_MAX - 2, INT32_MIN, 0,
                        bits),
              R3dOk);
    EXPECT_EQ(
        R3dBitmap(context, 0, R3dMaskBitsPerPixel, 8, 8, 1, 0, 0, INT32_MIN, INT32_MAX, 0, bits),
        R3dOk);
    // One comparison covers all the calls above, the accepted ones included, so a mismatch does
    // not tell which of them drew.
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height, kBackground);
    ExpectFrame(expected, "untouched");
}

} // namespace
} // namespace r3d_test
