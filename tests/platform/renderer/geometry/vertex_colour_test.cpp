// Vertex colours as the fetch converts them: components outside [0, 1]
// clamped, flat shading from the first vertex of a triangle or a polygon
// whatever the other vertices carry, Gouraud colours from every vertex.
#include "render_target.h"

namespace r3d_test {
namespace {

class VertexColour : public RenderTarget {
  protected:
    void SetUp() override {
        RenderTarget::SetUp();
        Clear(Packed(0, 0, 0));
    }
};

struct ColourCase {
    float component;
    uint32_t expected; // 0..255
};

constexpr ColourCase kColourCases[] = {
    {-1e30f, 0}, {-0.5f, 0},  {-0.0f, 0},  {0.0f, 0},    {0.2f, 51},
    {0.5f, 128}, {1.0f, 255}, {1.7f, 255}, {1e30f, 255},
};

// A triangle (or a quad) over pixels (12, 6) and (18, 3), format 3 or 7, the first vertex
// coloured (c, c, c) and the others (others, others, others).
std::vector<float> Shape(int32_t format, int vertices, float c, float others) {
    const float corners[4][2] = {{2, 2}, {20, 2}, {20, 20}, {2, 20}};
    std::vector<float> data;
    for (int v = 0; v < vertices; ++v) {
        const float colour = v == 0 ? c : others;
        data.insert(data.end(), {corners[v][0], corners[v][1], 0.5f});
        if (format == 7) data.insert(data.end(), {1.0f, 0.0f, 0.0f});
        data.insert(data.end(), {colour, colour, colour, 1.0f});
    }
    return data;
}

TEST_F(VertexColour, ComponentsAreClampedAndFlatShadingTakesTheFirstVertex) {
    for (int32_t format : {3, 7})
        for (int vertices : {3, 4})
            for (const ColourCase &c : kColourCases) {
                SCOPED_TRACE(testing::Message() << "format " << format << ", " << vertices
                                                << " vertices, component " << c.component);
                const int floats = format == 7 ? 10 : 7;
                const int32_t primitive = vertices == 3 ? R3dTriangle : R3dQuad;
                const uint32_t grey = (c.expected << 16) | (c.expected << 8) | c.expected;
                // Flat: the other vertices' colours play no part.
                Disable(R3dBitGouraud);
                Clear(Packed(0, 0, 0));
                ASSERT_EQ(
                    Draw(primitive, format, Shape(format, vertices, c.component, 0.9f), floats),
                    R3dOk);
                EXPECT_EQ(Pixel(12, 6), grey) << "flat";
                // Gouraud with every vertex alike: the same colour everywhere.
                Enable(R3dBitGouraud);
                Clear(Packed(0, 0, 0));
                ASSERT_EQ(Draw(primitive, format, Shape(format, vertices, c.component, c.component),
                               floats),
                          R3dOk);
                EXPECT_EQ(Pixel(12, 6), grey) << "Gouraud";
                EXPECT_EQ(Pixel(18, 3), grey) << "Gouraud";
            }
}

} // namespace
} // namespace r3d_test
