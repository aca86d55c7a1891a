// Textures: perspective-correct and affine mapping of a checkerboard on a
// receding quad against the analytic texel, nearest and bilinear sampling
// with repeat (also below zero), modulate and replace, the alpha test,
// textures that outlive their context, and the size checks.
#include "render_target.h"

namespace r3d_test {
namespace {

// Fixture for drawing with textures: it starts each test from a black frame with texturing on, and
// frees whatever Make created. Other state, such as perspective, filtering or modulation, is set
// by each test that needs it.
class Texturing : public RenderTarget {
  protected:
    void SetUp() override {
        RenderTarget::SetUp();
        Clear(Packed(0, 0, 0));
        Enable(R3dBitTexture);
    }
    // Textures do not go away with their context, so they are freed one by one, and before the
    // base class tears down, because R3dFreeTexture is still given the context.
    void TearDown() override {
        for (R3dTexture texture : textures)
            R3dFreeTexture(context, texture);
        RenderTarget::TearDown();
    }
    // A texture of PackedColour texels, row after row.
    R3dTexture Make(int w, int h, const std::vector<uint32_t> &texels) {
        // Expects w * h texels in the vector, since the load below reads that many. EXPECT is used
        // because a function that returns a value cannot hold an ASSERT; a failed creation shows
        // as handle 0.
        R3dTexture texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, w, h);
        EXPECT_NE(texture, 0u);
        // The pitch is in bytes: four per texel, so w * 4 means rows with no gap between them.
        EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, w, h,
                                 w * 4, texture, 0, texels.data()),
                  R3dOk);
        // Recorded so that TearDown frees it. A test that frees the texture itself has to take it
        // off this list.
        textures.push_back(texture);
        return texture;
    }
    // A failed ASSERT here leaves Bind alone; the calling test is marked as failed but goes on.
    void Bind(R3dTexture texture) {
        ASSERT_EQ(R3dSetState(context, R3dTextureHandle, texture), R3dOk);
    }
    // Format 5 quad over [x0, x1] x [y0, y1] with u, v from 0 to uMax, vMax, w = 1.
    int32_t TexturedRect(float x0, float y0, float x1, float y1, float uMax = 1, float vMax = 1) {
        // Six floats a vertex: x, y, depth 0.5, w = 1, u, v. A uMax of 2 repeats the texture twice
        // across the quad.
        std::vector<float> data = {x0, y0, 0.5f, 1, 0,    0,    x1, y0, 0.5f, 1, uMax, 0,
                                   x1, y1, 0.5f, 1, uMax, vMax, x0, y1, 0.5f, 1, 0,    vMax};
        return Draw(R3dQuad, 5, data, 6);
    }
    std::vector<R3dTexture> textures;
};

// Texel words hold red in the lowest byte and alpha in the highest, whereas frame words read back
// hold red in bits 16 to 23: kRedTexel, 0xFF0000FF, comes back as 0x00FF0000.
constexpr uint32_t kRedTexel = 0xFF0000FF, kGreenTexel = 0xFF00FF00, kBlueTexel = 0xFFFF0000,
                   kWhiteTexel = 0xFFFFFFFF;

// The receding quad: eye-space points P(u, v) = (2u - 1, 0.8 (2v - 1), 2 + 4v),
// projected with focal length 40 about (24, 20).
struct Receding {
    static constexpr double kFocal = 40, kCentreX = 24, kCentreY = 20;
    // Appends one vertex to the draw data, with depth (Z - 1) / 10 and 1 / Z as its w, and the
    // same point in doubles to the outline. Corner (0, 0) has X = -1, Y = -0.8, Z = 2 and lands at
    // (4, 4); as Z runs from 2 to 6, depth runs from 0.1 to 0.5.
    static void Corner(double u, double v, std::vector<float> &data, std::vector<Point> &screen) {
        double X = 2 * u - 1, Y = 0.8 * (2 * v - 1), Z = 2 + 4 * v;
        double sx = kCentreX + kFocal * X / Z, sy = kCentreY + kFocal * Y / Z;
        data.insert(data.end(), {static_cast<float>(sx), static_cast<float>(sy),
                                 static_cast<float>((Z - 1) / 10), static_cast<float>(1 / Z),
                                 static_cast<float>(u), static_cast<float>(v)});
        screen.push_back({sx, sy});
    }
    // The texture coordinates that the eye sees at a screen point.
    static void Analytic(double sx, double sy, double &u, double &v) {
        // Inverts the projection. On the quad Y = 0.4 Z - 1.6, so b = Y / Z = 0.4 - 1.6 / Z, which
        // gives Z and from it v; then X = a Z gives u. At (4, 4) b is -0.4, Z is 2, and u and v
        // are both 0. Valid for b below 0.4, which holds all over the quad.
        double a = (sx - kCentreX) / kFocal, b = (sy - kCentreY) / kFocal;
        double Z = 1.6 / (0.4 - b);
        v = (Z - 2) / 4;
        u = (a * Z + 1) / 2;
    }
};

// Screen-space barycentric interpolation of u, v over triangle p0 p1 p2.
bool Affine(const Point p[3], const double uv[3][2], double x, double y, double &u, double &v) {
    // d is twice the signed area. The weights are divided by it, so either winding works, but a
    // triangle without area would divide by zero.
    double d = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    double w1 = ((x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (y - p[0].y)) / d;
    double w2 = ((p[1].x - p[0].x) * (y - p[0].y) - (x - p[0].x) * (p[1].y - p[0].y)) / d;
    double w0 = 1 - w1 - w2;
    // Outside the triangle u and v are left unwritten, so a caller may use them after true alone.
    // Points on an edge have a weight of 0 and count as inside.
    if (w0 < 0 || w1 < 0 || w2 < 0) return false;
    u = w0 * uv[0][0] + w1 * uv[1][0] + w2 * uv[2][0];
    v = w0 * uv[0][1] + w1 * uv[1][1] + w2 * uv[2][1];
    return true;
}

// Draws the same quad with perspective on and off and judges each pixel well inside it against
// texture coordinates computed in doubles. It also proves that the two modes differ, so that
// ignoring the perspective switch cannot pass.
TEST_F(Texturing, CheckerboardOnARecedingQuadIsPerspectiveCorrectOrAffine) {
    std::vector<uint32_t> checker(64);
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            checker[j * 8 + i] = (i + j) % 2 ? kWhiteTexel : kRedTexel;
    Bind(Make(8, 8, checker));
    std::vector<float> data;
    std::vector<Point> screen;
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto &corner : corners)
        Receding::Corner(corner[0], corner[1], data, screen);

    // Gives the checkerboard colour at (u, v) as a frame word, and in clear whether the point is
    // far enough from texel borders to be judged. At u = 0.26, tu is 2.08, just 0.08 from a
    // border, so a tiny difference in interpolation could choose another texel and the pixel is
    // not judged.
    auto expectedColour = [](double u, double v, bool &clear) {
        double tu = u * 8, tv = v * 8;
        clear = std::fabs(tu - std::round(tu)) > 0.15 && std::fabs(tv - std::round(tv)) > 0.15 &&
                u > 0 && u < 1 && v > 0 && v < 1;
        int i = static_cast<int>(std::floor(tu)), j = static_cast<int>(std::floor(tv));
        return (i + j) % 2 ? 0x00FFFFFFu : 0x00FF0000u;
    };

    for (bool perspective : {true, false}) {
        if (perspective) {
            Enable(R3dBitPerspective);
        } else {
            Disable(R3dBitPerspective);
        }
        Clear(Packed(0, 0, 0));
        ASSERT_EQ(Draw(R3dQuad, 5, data, 6), R3dOk);
        std::vector<uint32_t> frame = Frame();
        int judged = 0, wrong = 0, unlikePerspective = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double px = x + 0.5, py = y + 0.5;
                // Pixels within half a pixel of the outline are passed over, so this test does not
                // depend on which edge pixels are covered.
                if (!CoveredByPolygon(screen, px, py) || DistanceToOutline(screen, px, py) < 0.5)
                    continue;
                double u, v;
                if (perspective) {
                    Receding::Analytic(px, py, u, v);
                } else {
                    // Affine mapping depends on how the quad is cut in two. The reference cuts it
                    // from corner 0 to corner 2, and another cut would give other coordinates on
                    // both sides of the diagonal.
                    const Point first[3] = {screen[0], screen[1], screen[2]};
                    const Point second[3] = {screen[0], screen[2], screen[3]};
                    const double uv1[3][2] = {{0, 0}, {1, 0}, {1, 1}};
                    const double uv2[3][2] = {{0, 0}, {1, 1}, {0, 1}};
                    // The second triangle is tried when the first does not hold the point; the
                    // check above has already placed the pixel inside the quad.
                    if (!Affine(first, uv1, px, py, u, v)) Affine(second, uv2, px, py, u, v);
                    double pu, pv;
                    Receding::Analytic(px, py, pu, pv);
                    bool clear;
                    // Counts pixels where the perspective colour differs from the affine one. It
                    // comes before the test of clear below, so pixels near texel borders count
                    // here too.
                    unlikePerspective +=
                        expectedColour(pu, pv, clear) != expectedColour(u, v, clear);
                }
                bool clear;
                uint32_t expected = expectedColour(u, v, clear);
                if (!clear) continue;
                ++judged;
                wrong += frame[static_cast<size_t>(y) * width + x] != expected;
            }
        // Without a minimum of judged pixels, an outline or filter that excluded everything would
        // leave wrong at 0 and the test would pass on nothing.
        EXPECT_GT(judged, 200) << perspective;
        EXPECT_EQ(wrong, 0) << (perspective ? "perspective" : "affine") << " of " << judged;
        if (!perspective) {
            EXPECT_GT(unlikePerspective, 50) << "affine must differ visibly";
        }
    }
}

TEST_F(Texturing, NearestAndBilinearSamplingWithRepeat) {
    Bind(Make(2, 2, {kRedTexel, kGreenTexel, kBlueTexel, kWhiteTexel}));
    // The four texels again as separate red, green and blue values, indexed by row, column and
    // channel, so that the bilinear reference can blend them in doubles.
    const uint32_t texels[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
    for (bool bilinear : {false, true}) {
        if (bilinear) {
            Enable(R3dBitBilinear);
        } else {
            Disable(R3dBitBilinear);
        }
        Clear(Packed(0, 0, 0));
        // u and v run to 2 over 40 pixels: the texture twice, repeated.
        ASSERT_EQ(TexturedRect(0, 0, 40, 40, 2, 2), R3dOk);
        std::vector<uint32_t> frame = Frame();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // Twenty pixels make one repeat and ten one texel. Pixel 25 has u = 1.275; doubled
                // and floored that is 2, and & 1 wraps it to column 0.
                double u = (x + 0.5) / 20, v = (y + 0.5) / 20;
                double expected[3];
                if (!bilinear) {
                    int i = static_cast<int>(std::floor(u * 2)) & 1,
                        j = static_cast<int>(std::floor(v * 2)) & 1;
                    for (int c = 0; c < 3; ++c)
                        expected[c] = texels[j][i][c];
                } else {
                    // Texel centres lie at half units, hence the shift by 0.5. At x = 0, tx is
                    // -0.45, so x0 is -1 and fx 0.55: the wrapped column 1 weighs 0.45 and column
                    // 0 weighs 0.55. Negative indices wrap correctly through & 1.
                    double tx = u * 2 - 0.5, ty = v * 2 - 0.5;
                    int x0 = static_cast<int>(std::floor(tx)),
                        y0 = static_cast<int>(std::floor(ty));
                    double fx = tx - x0, fy = ty - y0;
                    for (int c = 0; c < 3; ++c) {
                        auto at = [&](int i, int j) { return double(texels[j & 1][i & 1][c]); };
                        expected[c] = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                                      fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
                    }
                }
                uint32_t got = frame[static_cast<size_t>(y) * width + x];
                // Nearest sampling copies a texel and must be exact. A blend may be up to two
                // units away from the result in doubles.
                double tolerance = bilinear ? 2.0 : 0.0;
                ASSERT_NEAR(Red(got), expected[0], tolerance) << bilinear << " " << x << "," << y;
                ASSERT_NEAR(Green(got), expected[1], tolerance) << bilinear << " " << x << "," << y;
                ASSERT_NEAR(Blue(got), expected[2], tolerance) << bilinear << " " << x << "," << y;
            }
    }
}

TEST_F(Texturing, NearestRepeatsBelowZero) {
    // Texel columns and rows from the floor of negative coordinates, as
    // for positive ones.
    Bind(Make(2, 2, {kRedTexel, kGreenTexel, kBlueTexel, kWhiteTexel}));
    const uint32_t words[2][2] = {{0x00FF0000u, 0x0000FF00u}, {0x000000FFu, 0x00FFFFFFu}};
    // u from -2 to 0 and v from -1 to 1 over 40 pixels: no centre lies on
    // a texel boundary.
    std::vector<float> data = {0,  0,  0.5f, 1, -2, -1, 40, 0,  0.5f, 1, 0,  -1,
                               40, 40, 0.5f, 1, 0,  1,  0,  40, 0.5f, 1, -2, 1};
    // The vertices give u from -2 to 0 across and v from -1 to 1 down, so the negative side is met
    // in both directions and v also crosses zero.
    ASSERT_EQ(Draw(R3dQuad, 5, data, 6), R3dOk);
    // Starts black over the whole frame, so pixels outside the 40 x 40 quad are expected to be
    // untouched.
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            double u = -2 + (x + 0.5) / 20, v = -1 + (y + 0.5) / 20;
            // Floor and truncation part below zero. At x = 0, u * 2 is -3.95: the floor -4 gives
            // column 0, where truncating to -3 would give column 1.
            int i = static_cast<int>(std::floor(u * 2)) & 1,
                j = static_cast<int>(std::floor(v * 2)) & 1;
            expected[static_cast<size_t>(y) * width + x] = words[j][i];
        }
    ExpectFrame(expected, "nearest below zero");
}

// Two texels over 40 pixels cover 20 each, so pixel 5 shows the white texel and pixel 30 the red
// one.
TEST_F(Texturing, ModulateMultipliesByTheColourAndReplaceIgnoresIt) {
    Bind(Make(2, 1, {kWhiteTexel, kRedTexel}));
    R3dSetState(context, R3dDrawColour, Packed(128, 255, 64));
    Enable(R3dBitModulate);
    ASSERT_EQ(TexturedRect(0, 0, 40, 8), R3dOk);
    // White times the colour leaves the colour, 128, 255, 64. The red texel keeps the colour's
    // red, 0x80, and its zero green and blue clear the other two.
    EXPECT_EQ(Pixel(5, 4), 0x0080FF40u);
    EXPECT_EQ(Pixel(30, 4), 0x00800000u);
    // The draw colour stays set, so getting the bare texels back shows that it no longer takes
    // part.
    Disable(R3dBitModulate);
    ASSERT_EQ(TexturedRect(0, 0, 40, 8), R3dOk);
    EXPECT_EQ(Pixel(5, 4), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(30, 4), 0x00FF0000u);
}

TEST_F(Texturing, AlphaTestDropsTexelsNotAboveTheReference) {
    // Four white texels of alpha 0, 128, 129 and 255, ten pixels each.
    Bind(Make(4, 1, {0x00FFFFFF, 0x80FFFFFF, 0x81FFFFFF, 0xFFFFFFFF}));
    Enable(R3dBitAlphaTest);
    for (uint32_t reference : {0u, 128u}) {
        R3dSetState(context, R3dAlphaReference, reference);
        // Cleared for each reference, so that a dropped texel reads as black and not as the pixel
        // of the round before.
        Clear(Packed(0, 0, 0));
        ASSERT_EQ(TexturedRect(0, 0, 40, 4), R3dOk);
        // The comparison is strict: alpha 0 is dropped even at reference 0, and alpha 128 passes
        // at 0 but not at 128, while 129 passes at both.
        EXPECT_EQ(Pixel(5, 1), 0u) << reference;
        EXPECT_EQ(Pixel(15, 1), reference < 128 ? 0x00FFFFFFu : 0u) << reference;
        EXPECT_EQ(Pixel(25, 1), 0x00FFFFFFu) << reference;
        EXPECT_EQ(Pixel(35, 1), 0x00FFFFFFu) << reference;
    }
    Disable(R3dBitAlphaTest);
    ASSERT_EQ(TexturedRect(0, 0, 40, 4), R3dOk);
    EXPECT_EQ(Pixel(5, 1), 0x00FFFFFFu) << "without the test every texel is drawn";
}

TEST_F(Texturing, TexturesOutliveTheirContextUntilFreed) {
    R3dTexture texture = Make(1, 1, {kGreenTexel});
    // The list is emptied because this test frees the texture itself; otherwise TearDown would try
    // to free it again.
    textures.clear();
    Open(width, height, 0); // a new context, as a change of buffer mode makes
    // Texturing has to be enabled again and the texture bound again, as the earlier calls were
    // made on the previous context.
    Enable(R3dBitTexture);
    Bind(texture);
    // Blue differs from the green texel, so the pixel tells whether the texture or the plain
    // colour was drawn.
    R3dSetState(context, R3dDrawColour, Packed(0, 0, 255));
    ASSERT_EQ(TexturedRect(0, 0, 10, 10), R3dOk);
    EXPECT_EQ(Pixel(5, 5), 0x0000FF00u);
    ASSERT_EQ(R3dFreeTexture(context, texture), R3dOk);
    // A second free must report the handle as unknown. The texture was still bound when it was
    // freed, so the draw that follows has to succeed and fall back to the draw colour.
    EXPECT_EQ(R3dFreeTexture(context, texture), R3dErrorTexture);
    ASSERT_EQ(TexturedRect(0, 0, 10, 10), R3dOk);
    EXPECT_EQ(Pixel(5, 5), 0x000000FFu) << "a freed texture draws untextured";
    EXPECT_EQ(R3dSetState(context, R3dTextureHandle, texture), R3dErrorTexture);
}

// First the creation calls that must return handle 0, then loads into a valid texture that must
// each fail with their own error, and last a load that must succeed and be seen in a drawing.
TEST_F(Texturing, SizesMustBePowersOfTwoThatFit) {
    struct Size {
        int32_t bits, w, h;
    };
    // Beside sides that are no power of two, zero, negative or too long, two pairs probe the
    // arithmetic: 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, and INT32_MIN has a single
    // bit set, so a bit test without a sign check would take it for a power of two.
    for (Size size : {Size{32, 3, 4}, Size{32, 4, 6}, Size{32, 0, 4}, Size{32, 4, 0},
                      Size{32, -4, 4}, Size{32, 16384, 4}, Size{32, 65536, 65536},
                      Size{32, INT32_MIN, 2}, Size{16, 4, 4}, Size{24, 4, 4}})
        EXPECT_EQ(R3dNewTexture(context, 0, size.bits, size.w, size.h), 0u)
            << size.bits << " " << size.w << "x" << size.h;
    EXPECT_EQ(R3dNewTexture(0, 0, R3dColourBitsPerPixel, 4, 4), 0u) << "no context";

    R3dTexture texture = Make(4, 2, std::vector<uint32_t>(8, kRedTexel));
    // 64 texels are 256 bytes, enough for the largest load tried below, two rows at a pitch of 32
    // bytes.
    std::vector<uint32_t> pixels(64, kGreenTexel);
    // Eight texels wide against the four the texture was made with: a load must match the size
    // given at creation.
    EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 8, 2, 32,
                             texture, 0, pixels.data()),
              R3dErrorTexture);
    // A row of four texels takes 16 bytes, so a pitch of 12 would make the rows overlap. The
    // negative pitch in the next call is refused with the same error.
    EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 4, 2, 12,
                             texture, 0, pixels.data()),
              R3dErrorSize);
    EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 4, 2, -16,
                             texture, 0, pixels.data()),
              R3dErrorSize);
    EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 4, 2, 16,
                             texture, 0, nullptr),
              R3dErrorArgument);
    EXPECT_EQ(R3dLoadTexture(context, 24, 32, 0, 4, 2, 16, texture, 0, pixels.data()),
              R3dErrorArgument);
    // No texture with the handle 9999 has been made here, and the expected error is the one a
    // wrong size gives.
    EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 4, 2, 16,
                             9999, 0, pixels.data()),
              R3dErrorTexture);
    EXPECT_EQ(R3dLoadTexture(0, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 4, 2, 16, texture,
                             0, pixels.data()),
              R3dErrorContext);
    // A wider pitch skips the bytes past each row.
    EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 4, 2, 32,
                             texture, 0, pixels.data()),
              R3dOk);
    Bind(texture);
    ASSERT_EQ(TexturedRect(0, 0, 8, 8), R3dOk);
    // The texture began red, so green shows that the accepted load replaced the texels. Pixel (4,
    // 4) maps to column 2 of row 1, and so comes from the row that starts 32 bytes in.
    EXPECT_EQ(Pixel(4, 4), 0x0000FF00u);
}

} // namespace
} // namespace r3d_test
