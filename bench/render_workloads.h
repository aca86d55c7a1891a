// The renderer workloads, made once and drawn by both renderers from the
// same numbers: small flat, Gouraud and textured triangles with depth test,
// large blended triangles, line segments and glyph bitmaps, on a frame of
// any size. Vertices are in the rendering library's formats (window pixels,
// y down, z in [0, 1]); the Mesa side reads the same arrays.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

enum class WorkloadKind {
    FlatTriangles,    // format 3, colour per triangle, shading off, depth test
    GouraudTriangles, // format 3, colour per vertex, depth test
    TexturedNearest,  // format 5, 256 x 256 texture, perspective-correct, depth test
    TexturedBilinear,
    BlendedTriangles, // format 3, alpha 0.5, source-alpha blending, no depth
    LineSegments,     // format 1, one colour
    GlyphBitmaps,     // 6 x 12 one-bit cells, rows of 4 bytes
};

struct GlyphPlacement {
    int32_t x, y;  // top-left pixel
    int32_t glyph; // index into the cell bits
};

struct Workload {
    std::string name;
    WorkloadKind kind;
    int32_t width, height;
    int32_t stride;              // bytes per vertex
    std::vector<float> vertices; // our format (3, 5 or 1)
    uint32_t vertexCount;
    std::vector<float> mesaTexCoords; // textured: (u w, v w, 0, w) per vertex
    std::vector<uint8_t> glyphCells;  // 96 cells of 12 rows x 4 bytes
    std::vector<GlyphPlacement> glyphs;
    uint32_t primitives; // triangles, segments or glyphs per frame
    double pixels;       // pixels covered per frame (areas, line lengths, cells)
};

inline constexpr int32_t TextureSide = 256;
inline constexpr int32_t GlyphWidth = 6, GlyphHeight = 12, GlyphRowBytes = 4, GlyphCellCount = 96;

Workload MakeWorkload(WorkloadKind kind, int32_t width, int32_t height);
// count small triangles of the flat, Gouraud or textured kinds, each a right
// triangle with legs of leg pixels (area leg^2 / 2) lying wholly within the
// frame, for the grids over count, area and frame size.
Workload MakeSmallTriangleWorkload(WorkloadKind kind, int32_t width, int32_t height, int32_t count,
                                   float leg);
// The texture both sides sample: 256 x 256 PackedColour texels (red in the
// low byte), a pattern with detail at every scale.
std::vector<uint32_t> MakeTexture();
const char *WorkloadName(WorkloadKind kind);
