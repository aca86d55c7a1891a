// The renderer tests' fixture: an off-screen context of a chosen size, frame
// read-back through R3dGetBuffers, vertex builders for the float formats,
// and the independent reference geometry the pictures are checked against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdint>
#include <cstring>
#include <vector>

#include "offscreen.h"
#include "r3d.h"

namespace r3d_test {

struct Point {
    double x, y;
};

// Colour words of the frame: 0x00RRGGBB.
inline uint32_t Red(uint32_t word) { return (word >> 16) & 0xFF; }
inline uint32_t Green(uint32_t word) { return (word >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t word) { return word & 0xFF; }
// A PackedColour: red in the low byte, alpha in the high byte.
inline uint32_t Packed(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 255) {
    return red | (green << 8) | (blue << 16) | (alpha << 24);
}

class RenderTarget : public ::testing::Test {
  protected:
    static constexpr int kWidth = 48;
    static constexpr int kHeight = 40;

    void SetUp() override { Open(kWidth, kHeight); }
    void TearDown() override {
        if (context != 0) R3dDeleteRC(context);
    }

    void Open(int w, int h, int option = 1) {
        if (context != 0) R3dDeleteRC(context);
        width = w;
        height = h;
        context = r3d::CreateOffscreenContext(w, h, option);
        ASSERT_NE(context, 0u);
    }

    // The frame as the library reports it.
    std::vector<uint32_t> Frame() const {
        FrameBufferInfo info{};
        EXPECT_NE(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 0);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * width],
                        static_cast<const uint8_t *>(info.pixels) +
                            static_cast<ptrdiff_t>(y) * info.pitch,
                        static_cast<size_t>(width) * 4);
        return pixels;
    }
    uint32_t Pixel(int x, int y) const { return Frame()[static_cast<size_t>(y) * width + x]; }

    void Clear(uint32_t packed) {
        R3dSetState(context, R3dClearColour, packed);
        ASSERT_EQ(R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer), R3dOk);
    }

    int32_t Enable(uint32_t bits) { return R3dSetState(context, R3dEnableBits, bits); }
    int32_t Disable(uint32_t bits) { return R3dSetState(context, R3dDisableBits, bits); }

    // Draws vertices of `floatsPerVertex` floats each.
    int32_t Draw(int32_t primitive, int32_t format, const std::vector<float> &data,
                 int floatsPerVertex) {
        return R3dPrimitive(context, primitive, format,
                            static_cast<uint16_t>(data.size() / floatsPerVertex),
                            floatsPerVertex * 4, data.data());
    }
    // Format 1: x, y, z.
    int32_t DrawXY(int32_t primitive, const std::vector<Point> &points, float z = 0.5f) {
        std::vector<float> data;
        for (const Point &p : points) {
            data.push_back(static_cast<float>(p.x));
            data.push_back(static_cast<float>(p.y));
            data.push_back(z);
        }
        return Draw(primitive, 1, data, 3);
    }

    // Writes a picture of where `actual` and `expected` differ on failure.
    void ExpectFrame(const std::vector<uint32_t> &expected, const char *what,
                     const std::vector<bool> *ignore = nullptr) const {
        std::vector<uint32_t> actual = Frame();
        int wrong = 0;
        std::string mask;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                size_t i = static_cast<size_t>(y) * width + x;
                bool skip = ignore != nullptr && (*ignore)[i];
                bool differs = !skip && actual[i] != expected[i];
                wrong += differs;
                mask += skip      ? '?'
                        : differs ? (actual[i] > expected[i] ? '+' : '-')
                                  : (expected[i] != 0 ? '#' : '.');
            }
            mask += '\n';
        }
        EXPECT_EQ(wrong, 0) << what << ": + extra, - missing, # right, ? not judged\n" << mask;
    }

    R3dContext context = 0;
    int width = 0;
    int height = 0;
};

// The top-left rule on exact (double) geometry: a pixel centre inside every
// edge, or on an edge that is a left edge or a horizontal top edge. The
// polygon is convex; either winding.
inline bool CoveredByPolygon(std::vector<Point> polygon, double cx, double cy) {
    double area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area == 0) return false;
    // Walk clockwise on the screen (positive area, y down): inside is e > 0.
    if (area < 0) std::reverse(polygon.begin(), polygon.end());
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        double dx = b.x - a.x, dy = b.y - a.y;
        if (dx == 0 && dy == 0) continue;
        double e = dx * (cy - a.y) - dy * (cx - a.x);
        if (e < 0) return false;
        if (e == 0 && !(dy < 0 || (dy == 0 && dx > 0))) return false;
    }
    return true;
}

// Distance from a point to the nearest edge of the polygon's outline.
inline double DistanceToOutline(const std::vector<Point> &polygon, double cx, double cy) {
    double best = 1e300;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? ((cx - a.x) * dx + (cy - a.y) * dy) / length2 : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        double ex = a.x + t * dx - cx, ey = a.y + t * dy - cy;
        double d = std::sqrt(ex * ex + ey * ey);
        if (d < best) best = d;
    }
    return best;
}

} // namespace r3d_test
