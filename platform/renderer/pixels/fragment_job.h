// What the per-pixel stage of one primitive needs: the buffers, the flat
// colour, the bound texture, the depth and blend settings and the attribute
// planes. The rasterizers fill it once per primitive (the planes once per
// triangle) and hand it to the rows or fragment function chosen for the
// primitive's state combination.
#pragma once

#include <stdint.h>

#include "base/frame_colour.h"

namespace r3d {

// value(px, py) = atOrigin + perX * (px - originX) + perY * (py - originY),
// for the centre of pixel (px, py).
struct Plane {
    float atOrigin, perX, perY;
};

struct Interpolants {
    int32_t originX, originY;
    Plane red, green, blue, alpha; // 0..255
    Plane depth;                   // 0 nearest .. 1 farthest
    Plane s, t, q;                 // u*w, v*w, w (perspective) or u, v, 1 (affine)
};

struct TextureView {
    const uint32_t *texels; // 0xAARRGGBB, row after row
    int32_t widthMask, heightMask, widthShift;
    float width, height;
};

// One fragment of a line or point, with its values already interpolated.
struct PointFragment {
    int32_t x, y;
    uint32_t red, green, blue, alpha;
    float depth, u, v;
};

// The attribute planes a span function reads; triangle set-up computes only
// these.
enum PlaneUse : uint32_t {
    kUsesColour = 1,
    kUsesDepth = 2,
    kUsesTexture = 4,     // s and t
    kUsesPerspective = 8, // q
};

struct FragmentJob {
    uint32_t *colour; // the drawing buffer
    float *depth;
    int32_t rowWords; // words (pixels) from one row to the next, both buffers
    Rgba8 flat;       // colour when not interpolated
    TextureView texture;
    uint32_t depthFunction;
    uint32_t alphaReference;
    uint32_t sourceBlend, destinationBlend;
    uint32_t planeUse; // PlaneUse bits
    Interpolants at;
};

struct TriangleSetup;

// Draws a set-up triangle's rows in [rowBegin, rowEnd).
using RowsFunction = void (*)(const FragmentJob &job, const TriangleSetup &setup, int32_t rowBegin,
                              int32_t rowEnd);
using FragmentFunction = void (*)(const FragmentJob &job, const PointFragment *fragments,
                                  int32_t count);

struct PixelStage {
    RowsFunction rows;
    FragmentFunction fragments;
};

enum class TextureFilter : uint32_t { None, Nearest, Bilinear };
enum class BlendMode : uint32_t { Off, SourceAlpha, General };

// The state combination that selects the specialised per-pixel code.
struct PipelineKey {
    bool gouraud;
    TextureFilter filter;
    bool perspective;
    bool depth;
    bool alphaTest;
    BlendMode blend;
    bool modulate;
};

constexpr uint32_t kPipelineCount = 2 * 3 * 2 * 2 * 2 * 3 * 2;

constexpr uint32_t EncodePipeline(PipelineKey key) {
    uint32_t code = key.gouraud ? 1 : 0;
    code = code * 3 + static_cast<uint32_t>(key.filter);
    code = code * 2 + (key.perspective ? 1 : 0);
    code = code * 2 + (key.depth ? 1 : 0);
    code = code * 2 + (key.alphaTest ? 1 : 0);
    code = code * 3 + static_cast<uint32_t>(key.blend);
    code = code * 2 + (key.modulate ? 1 : 0);
    return code;
}

constexpr PipelineKey DecodePipeline(uint32_t code) {
    PipelineKey key{};
    key.modulate = code % 2 != 0;
    code /= 2;
    key.blend = static_cast<BlendMode>(code % 3);
    code /= 3;
    key.alphaTest = code % 2 != 0;
    code /= 2;
    key.depth = code % 2 != 0;
    code /= 2;
    key.perspective = code % 2 != 0;
    code /= 2;
    key.filter = static_cast<TextureFilter>(code % 3);
    code /= 3;
    key.gouraud = code % 2 != 0;
    return key;
}

// Combinations that draw alike share one specialisation: without a texture
// the texture settings do not matter, and a replacing texture hides the
// interpolated colour.
constexpr PipelineKey CanonicalPipeline(PipelineKey key) {
    if (key.filter == TextureFilter::None) {
        key.perspective = false;
        key.alphaTest = false;
        key.modulate = false;
    } else if (!key.modulate) {
        key.gouraud = false;
    }
    return key;
}

PixelStage SelectPixelStage(PipelineKey key);

// The planes the span function of a canonical combination reads.
constexpr uint32_t PlaneUseOf(PipelineKey key) {
    uint32_t use = 0;
    if (key.gouraud) use |= kUsesColour;
    if (key.depth) use |= kUsesDepth;
    if (key.filter != TextureFilter::None) use |= kUsesTexture;
    if (key.filter != TextureFilter::None && key.perspective) use |= kUsesPerspective;
    return use;
}

} // namespace r3d
