// Bad primitives draw nothing, read nothing outside what they were given,
// and say why: non-finite values, counts that do not fit, short strides,
// null arrays, unknown primitives and formats, degenerate polygons.
#include <limits>

#include "render_target.h"

namespace r3d_test {
namespace {

// Feeds the drawing calls malformed input and checks two things each time: the returned code and
// the frame. The fixture fills the frame with a dark grey that the white texture and the drawn
// primitives would show up against, and loads a one-texel texture. Each test then makes its bad
// calls in turn and compares the whole frame once at the end, so a single stray pixel from one of
// them fails it. Errors in values, counts, strides and arguments have their own codes, while flat
// shapes are valid input that returns R3dOk.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class BadInput : public RenderTarget {
  protected:
    // The base set-up comes first because the clear, the state calls and the texture all need its
    // context.
    void SetUp() override {
        RenderTarget::SetUp();
        Clear(Packed(7, 7, 7));
        Enable(R3dBitTexture | R3dBitPerspective | R3dBitGouraud);
        texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, 1, 1);
        uint32_t texel = 0xFFFFFFFF;
        R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 1, 1, 4, texture,
                       0, &texel);
        R3dSetState(context, R3dTextureHandle, texture);
    }
    void TearDown() override {
        // Freed before the base tear-down, while the context that the texture was made in can
        // still be passed.
        R3dFreeTexture(context, texture);
        RenderTarget::TearDown();
    }
    void ExpectUntouched(const char *what) {
        // Packed(7, 7, 7) reads back from the frame with a zero top byte, hence 0x00070707.
        ExpectFrame(std::vector<uint32_t>(static_cast<size_t>(width) * height, 0x00070707), what);
    }
    R3dTexture texture = 0;
};

// A triangle in format 7, whose every element can be spoiled in turn.
std::vector<float> GoodTriangle() {
    // Ten floats a vertex, so element k of vertex v is at v * 10 + k. The fourth, index 3, is w.
    return {2, 2, 0.5f, 1, 0, 0, 1,  1,    1, 1, 40, 4, 0.5f, 1, 1,
            0, 1, 1,    1, 1, 6, 30, 0.5f, 1, 0, 1,  1, 1,    1, 1};
}

TEST_F(BadInput, NonFiniteValuesInAnyFormatDrawNothing) {
    struct Format {
        int32_t code, floats;
    };
    for (Format format : {Format{1, 3}, Format{3, 7}, Format{5, 6}, Format{7, 10}}) {
        for (int element = 0; element < format.floats; ++element)
            for (float bad : {kNaN, kInf, -kInf}) {
                // A fresh copy for each case, so that exactly one element is bad at a time.
                std::vector<float> data = GoodTriangle();
                // Shrink to the format: keep the first `floats` of each vertex.
                std::vector<float> vertices;
                // Format 3 with 7 floats takes elements 0-6, 10-16 and 20-26, which gives 21
                // floats packed without gaps.
                for (int v = 0; v < 3; ++v)
                    vertices.insert(vertices.end(), data.begin() + v * 10,
                                    data.begin() + v * 10 + format.floats);
                // The bad value goes into the last vertex, so a check that stops after the first
                // two would miss it. For format 5, element 2 lands at 2 * 6 + 2 = 14.
                vertices[format.floats * 2 + element] = bad;
                EXPECT_EQ(Draw(R3dTriangle, format.code, vertices, format.floats), R3dErrorVertex)
                    << "format " << format.code << " element " << element;
            }
    }
    std::vector<float> data = GoodTriangle();
    // Index 13 is the w of the second vertex. Zero is finite, so the refusal has to come from a
    // check on w itself.
    data[10 + 3] = 0; // w = 0 with perspective texturing
    EXPECT_EQ(Draw(R3dTriangle, 7, data, 10), R3dErrorVertex);
    data[10 + 3] = -1;
    EXPECT_EQ(Draw(R3dTriangle, 7, data, 10), R3dErrorVertex);
    // A NaN in the second triangle of a list stops the first one too.
    std::vector<float> two = GoodTriangle();
    std::vector<float> second = GoodTriangle();
    // After the insert below this is element 30 of 60, the x of the fourth vertex. The values of
    // the whole list must be checked before its first triangle is drawn.
    second[0] = kNaN;
    two.insert(two.end(), second.begin(), second.end());
    EXPECT_EQ(Draw(R3dTriangle, 7, two, 10), R3dErrorVertex);
    // Four vertices are a valid count for each of these primitives, so the NaN is the one thing
    // wrong.
    for (int32_t primitive : {R3dPoints, R3dLineList, R3dLineStrip, R3dPolygon})
        EXPECT_EQ(DrawXY(primitive, {{1, 1}, {kNaN, 5}, {9, 9}, {3, 20}}), R3dErrorVertex);
    ExpectUntouched("non-finite values");
}

TEST_F(BadInput, CountsThatDoNotFitThePrimitive) {
    // Zeros are finite, and 64 positions are more than the largest count below, so nothing but the
    // count can be at fault.
    float data[3 * 64] = {};
    struct Case {
        int32_t primitive;
        uint16_t count;
    };
    // Line lists, triangles and quads need multiples of 2, 3 and 4; a strip needs at least 2
    // vertices and a polygon at least 3. Quad with 6 shows that having enough vertices for one
    // quad is not sufficient.
    for (Case c :
         {Case{R3dLineList, 3}, Case{R3dLineList, 1}, Case{R3dLineStrip, 1}, Case{R3dTriangle, 2},
          Case{R3dTriangle, 4}, Case{R3dQuad, 3}, Case{R3dQuad, 6}, Case{R3dPolygon, 2},
          Case{R3dPolygon, 1}, Case{R3dPoints, 0}, Case{R3dPolygon, 0}, Case{R3dTriangle, 0}})
        EXPECT_EQ(R3dPrimitive(context, c.primitive, R3dFormatPosition, c.count,
                               R3dFormatPositionBytes, data),
                  R3dErrorCount)
            << c.primitive << " of " << c.count;
    // Count 0 with no array at all.
    EXPECT_EQ(
        R3dPrimitive(context, R3dPolygon, R3dFormatPosition, 0, R3dFormatPositionBytes, nullptr),
        R3dErrorCount);
    // The count is judged before the pointer: null with a count of 3 gives R3dErrorArgument in the
    // next test, but here the answer is R3dErrorCount.
    EXPECT_EQ(R3dPrimitive(context, R3dLineList, R3dFormatPositionColour, 0,
                           R3dFormatPositionColourBytes, nullptr),
              R3dErrorCount);
    ExpectUntouched("bad counts");
}

TEST_F(BadInput, StridesArraysPrimitivesAndFormats) {
    std::vector<float> data = GoodTriangle();
    // Format code and bytes per vertex, at four bytes a float: 7 floats are 28 bytes, 10 are 40.
    const int32_t sizes[][2] = {{0, 12}, {1, 12}, {3, 28}, {5, 24}, {7, 40}};
    for (auto [format, size] : sizes) {
        // One float short, so each vertex would run into the next.
        EXPECT_EQ(R3dPrimitive(context, R3dTriangle, format, 3, size - 4, data.data()),
                  R3dErrorStride)
            << format;
        EXPECT_EQ(R3dPrimitive(context, R3dTriangle, format, 3, 0, data.data()), R3dErrorStride);
        EXPECT_EQ(R3dPrimitive(context, R3dTriangle, format, 3, -size, data.data()),
                  R3dErrorStride);
        // The stride is right here, which leaves the null array as the only error.
        EXPECT_EQ(R3dPrimitive(context, R3dTriangle, format, 3, size, nullptr), R3dErrorArgument);
    }
    // An array that would run past the end of the address space.
    const void *nearTheTop = reinterpret_cast<const void *>(UINTPTR_MAX - 16);
    // Three vertices at 12 bytes span 36 bytes, but only 16 remain below the top address, so the
    // range would wrap around. The pointer must be refused without being read.
    EXPECT_EQ(
        R3dPrimitive(context, R3dPoints, R3dFormatPosition, 3, R3dFormatPositionBytes, nearTheTop),
        R3dErrorStride);
    for (int32_t primitive : {0, 1, 2, 3, 8, 11, -1})
        EXPECT_EQ(R3dPrimitive(context, primitive, R3dFormatPosition, 3, R3dFormatPositionBytes,
                               data.data()),
                  R3dErrorArgument)
            << primitive;
    // A stride of 40 is enough for the largest format, so the unknown code is what gets refused.
    for (int32_t format : {2, 4, 6, 8, -1})
        EXPECT_EQ(R3dPrimitive(context, R3dTriangle, format, 3, 40, data.data()), R3dErrorArgument)
            << format;
    ExpectUntouched("bad arrays");
}

TEST_F(BadInput, DegeneratePolygonsDrawNothing) {
    // The coordinates are all finite, even 1e30, so these pass the value check and have to be
    // dropped for their lack of area.
    const std::vector<std::vector<Point>> shapes = {
        {{5, 5}, {20, 20}, {35, 35}},           // collinear
        {{5, 5}, {5, 5}, {5, 5}},               // one point
        {{5, 5}, {30, 5}, {5, 5}, {30, 5}},     // a segment, twice
        {{10.25, 3}, {10.25, 30}, {10.25, 12}}, // vertical line
        {{1e30f, 5}, {1e30f, 6}, {1e30f, 7}},   // far away and flat
    };
    for (const auto &shape : shapes) {
        // Each shape goes through the fixed-size primitive that matches its corner count and then
        // through the general polygon.
        int32_t primitive = shape.size() == 4 ? R3dQuad : R3dTriangle;
        EXPECT_EQ(DrawXY(primitive, shape), R3dOk);
        EXPECT_EQ(DrawXY(R3dPolygon, shape), R3dOk);
    }
    // A zero-length line and points outside the frame.
    EXPECT_EQ(DrawXY(R3dLineList, {{7.5, 7.5}, {7.5, 7.5}}), R3dOk);
    // The frame is 48 by 40, so x = 48 and y = 40 lie one past the last column and row. 1e30 does
    // not fit an integer pixel coordinate at all.
    EXPECT_EQ(DrawXY(R3dPoints, {{-1, -1}, {48, 0}, {0, 40}, {-1e30f, 1e30f}}), R3dOk);
    ExpectUntouched("degenerate shapes");
}

} // namespace
} // namespace r3d_test
