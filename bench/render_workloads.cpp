// Making the workloads: seeded pseudo-random geometry, so every run and both
// renderers draw the same frames.
#include "render_workloads.h"

#include <math.h>

namespace {

// Generates the vertex arrays, glyph cells and texture that both renderers draw. MakeWorkload
// fills in kind and frame size, seeds a Random from the kind and hands both to one generator,
// which appends the geometry and adds up the nominal pixel count; the vertex count is then derived
// from the array size and stride. The generators share one random stream, so adding, dropping or
// moving a draw changes all geometry made after it.
struct Random {
    uint64_t state;
    // A linear congruential step that wraps modulo 2^64. The shift keeps the top 31 bits, because
    // the low bits of such a generator repeat with short periods.
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    // 24 bits fit a float exactly, so the result stays below 1: at most 16777215 / 16777216.
    float Unit() { return static_cast<float>(Next() & 0xFFFFFF) / 16777216.0f; }
    float Range(float low, float high) { return low + (high - low) * Unit(); }
};

struct Point {
    float x, y;
};

// A right triangle with legs of length leg, turned by a random angle, with
// its corner at (x, y): area leg^2 / 2.
void SmallTriangle(Random &random, float x, float y, float leg, Point out[3]) {
    float angle = random.Range(0.0f, 6.2831853f);
    float c = cosf(angle), s = sinf(angle);
    // The right angle is at out[0], and the second leg is the first turned by 90 degrees. With
    // angle 0, leg 10 and corner (100, 100) the others are (110, 100) and (100, 110).
    out[0] = {x, y};
    out[1] = {x + leg * c, y + leg * s};
    out[2] = {x - leg * s, y + leg * c};
}

// Half the cross product of two edges; fabs makes the winding irrelevant. Legs of 10 give 100 / 2
// = 50.
double Area(const Point p[3]) {
    return fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) /
           2.0;
}

void PushColourVertex(Workload &w, Point p, float z, float r, float g, float b, float a) {
    w.vertices.insert(w.vertices.end(), {p.x, p.y, z, r, g, b, a});
}

constexpr int32_t kSmallTriangles = 20000;
constexpr float kSmallLeg = 10.0f; // 50 pixels
constexpr int32_t kLargeTriangles = 200;
constexpr int32_t kSegments = 10000;
constexpr int32_t kGlyphs = 2000;

void MakeSmallTriangles(Workload &w, Random &random, int32_t count, float leg) {
    const bool textured =
        w.kind == WorkloadKind::TexturedNearest || w.kind == WorkloadKind::TexturedBilinear;
    // Six floats (x, y, z, w, u, v) or seven (x, y, z, r, g, b, a) per vertex; the inserts below
    // must keep to this.
    w.stride = textured ? 24 : 28;
    for (int32_t i = 0; i < count; ++i) {
        Point p[3];
        // The other two vertices lie exactly leg away from the corner, so this margin keeps the
        // triangle inside the frame at any angle. The frame must be at least 2 * leg on each side.
        SmallTriangle(random, random.Range(leg, w.width - leg), random.Range(leg, w.height - leg),
                      leg, p);
        // Overlaps count each time: 20000 triangles of 50 pixels add up to 1,000,000, more than a
        // 640 x 480 frame holds.
        w.pixels += Area(p);
        float z = random.Range(0.05f, 0.95f);
        // These five are drawn for every kind, though flat triangles use only the colour, textured
        // ones only u0 and v0, and Gouraud ones neither.
        float r = random.Unit(), g = random.Unit(), b = random.Unit();
        float u0 = random.Unit(), v0 = random.Unit();
        for (int32_t k = 0; k < 3; ++k) {
            if (textured) {
                // Eye depth 1..4 per vertex: w is its reciprocal; u, v span
                // about a sixth of the texture across the triangle.
                float wk = 1.0f / random.Range(1.0f, 4.0f);
                // 0.16 of 256 texels is about 41. The coordinates can pass 1, so sampling relies
                // on the texture repeating.
                float u = u0 + (k == 1 ? 0.16f : 0.0f), v = v0 + (k == 2 ? 0.16f : 0.0f);
                w.vertices.insert(w.vertices.end(), {p[k].x, p[k].y, z, wk, u, v});
                // Dividing by the last component gives u and v back: u 0.8 with wk 0.25 is stored
                // as 0.2, and 0.2 / 0.25 = 0.8.
                w.mesaTexCoords.insert(w.mesaTexCoords.end(), {u * wk, v * wk, 0.0f, wk});
            } else if (w.kind == WorkloadKind::GouraudTriangles) {
                PushColourVertex(w, p[k], z, random.Unit(), random.Unit(), random.Unit(), 1.0f);
            } else {
                PushColourVertex(w, p[k], z, r, g, b, 1.0f);
            }
        }
    }
    w.primitives = static_cast<uint32_t>(count);
}

void MakeLargeTriangles(Workload &w, Random &random) {
    // Each covers about a third of the frame: fill-bound.
    w.stride = 28;
    for (int32_t i = 0; i < kLargeTriangles; ++i) {
        // The corners come from separate upper-left, upper-right and lower bands, so the triangle
        // cannot collapse. As fractions of the frame, they scale with its size.
        Point p[3] = {{random.Range(0.0f, 0.3f) * w.width, random.Range(0.0f, 0.3f) * w.height},
                      {random.Range(0.7f, 1.0f) * w.width, random.Range(0.0f, 0.5f) * w.height},
                      {random.Range(0.2f, 0.8f) * w.width, random.Range(0.8f, 1.0f) * w.height}};
        w.pixels += Area(p);
        float r = random.Unit(), g = random.Unit(), b = random.Unit();
        for (const Point &q : p)
            PushColourVertex(w, q, 0.5f, r, g, b, 0.5f);
    }
    w.primitives = kLargeTriangles;
}

void MakeSegments(Workload &w, Random &random) {
    w.stride = 12;
    for (int32_t i = 0; i < kSegments; ++i) {
        float x = random.Range(1.0f, w.width - 1.0f), y = random.Range(1.0f, w.height - 1.0f);
        float length = random.Range(10.0f, 90.0f), angle = random.Range(0.0f, 6.2831853f);
        // Each axis is clamped on its own, so a segment leaving the frame is shortened and may
        // change direction. From x = 630 with length 50 at angle 0, the end moves from 680 to 639
        // in a 640-wide frame.
        float x2 = fminf(fmaxf(x + length * cosf(angle), 1.0f), w.width - 1.0f);
        float y2 = fminf(fmaxf(y + length * sinf(angle), 1.0f), w.height - 1.0f);
        w.vertices.insert(w.vertices.end(), {x, y, 0.5f, x2, y2, 0.5f});
        // A line is counted by its longer axis: (10, 10) to (40, 20) counts 30 pixels.
        w.pixels += fmax(fabs(x2 - x), fabs(y2 - y));
    }
    w.primitives = kSegments;
}

void MakeGlyphs(Workload &w, Random &random) {
    w.glyphCells.resize(GlyphCellCount * GlyphHeight * GlyphRowBytes);
    // The mask leaves six usable bits in each byte, matching the glyph width.
    for (uint8_t &byte : w.glyphCells)
        byte = static_cast<uint8_t>(random.Next() & 0xFC);
    for (int32_t i = 0; i < kGlyphs; ++i) {
        // Rows of text, as an overlay would lay them out.
        int32_t column = i % (w.width / GlyphWidth), row = i / (w.width / GlyphWidth);
        // The modulo wraps rows back to the top so that a whole cell still fits; the height must
        // exceed GlyphHeight.
        w.glyphs.push_back(GlyphPlacement{column * GlyphWidth,
                                          (row * GlyphHeight) % (w.height - GlyphHeight),
                                          static_cast<int32_t>(random.Next() % GlyphCellCount)});
    }
    w.primitives = kGlyphs;
    w.pixels = static_cast<double>(kGlyphs) * GlyphWidth * GlyphHeight;
}

} // namespace

const char *WorkloadName(WorkloadKind kind) {
    switch (kind) {
    case WorkloadKind::FlatTriangles: return "flat";
    case WorkloadKind::GouraudTriangles: return "gouraud";
    case WorkloadKind::TexturedNearest: return "textured.nearest";
    case WorkloadKind::TexturedBilinear: return "textured.bilinear";
    case WorkloadKind::BlendedTriangles: return "blended";
    case WorkloadKind::LineSegments: return "lines";
    case WorkloadKind::GlyphBitmaps: return "glyphs";
    }
    return "?";
}

Workload MakeWorkload(WorkloadKind kind, int32_t width, int32_t height) {
    Workload w{};
    w.name = WorkloadName(kind);
    w.kind = kind;
    w.width = width;
    w.height = height;
    // The frame size is not part of the seed, so blended triangles keep the same shapes, scaled,
    // at every size.
    Random random{0x5eed0000u + static_cast<uint64_t>(kind)};
    switch (kind) {
    case WorkloadKind::FlatTriangles:
    case WorkloadKind::GouraudTriangles:
    case WorkloadKind::TexturedNearest:
    case WorkloadKind::TexturedBilinear:
        MakeSmallTriangles(w, random, kSmallTriangles, kSmallLeg);
        break;
    case WorkloadKind::BlendedTriangles: MakeLargeTriangles(w, random); break;
    case WorkloadKind::LineSegments: MakeSegments(w, random); break;
    case WorkloadKind::GlyphBitmaps: MakeGlyphs(w, random); break;
    }
    // Glyphs leave stride at 0, which must not reach the division. For 20000 flat triangles,
    // 420000 floats * 4 / 28 = 60000 vertices.
    w.vertexCount = w.stride == 0 ? 0
                                  : static_cast<uint32_t>(w.vertices.size() * sizeof(float) /
                                                          static_cast<size_t>(w.stride));
    return w;
}

Workload MakeSmallTriangleWorkload(WorkloadKind kind, int32_t width, int32_t height, int32_t count,
                                   float leg) {
    Workload w{};
    w.name = WorkloadName(kind);
    w.kind = kind;
    w.width = width;
    w.height = height;
    // The seed is the same as in MakeWorkload, so a count of 20000 and a leg of 10 give the same
    // geometry as there.
    Random random{0x5eed0000u + static_cast<uint64_t>(kind)};
    MakeSmallTriangles(w, random, count, leg);
    w.vertexCount =
        static_cast<uint32_t>(w.vertices.size() * sizeof(float) / static_cast<size_t>(w.stride));
    return w;
}

std::vector<uint32_t> MakeTexture() {
    std::vector<uint32_t> texels(TextureSide * TextureSide);
    for (int32_t y = 0; y < TextureSide; ++y)
        for (int32_t x = 0; x < TextureSide; ++x) {
            uint32_t r = static_cast<uint32_t>(x);
            uint32_t g = static_cast<uint32_t>(y);
            // Blue alternates between 0 and 255 in 16-texel squares. At x 20, y 5 the sum 1 + 0 is
            // odd, giving the texel 0xFFFF0514.
            uint32_t b = ((x / 16 + y / 16) % 2) * 255u;
            texels[y * TextureSide + x] = r | (g << 8) | (b << 16) | 0xFF000000u;
        }
    return texels;
}
