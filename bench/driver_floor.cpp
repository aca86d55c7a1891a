// The floor sequences and the building of their arguments. The builders are
// written from the routines' rules, not from the driver's code; the
// benchmark's trace check proves them equal to what the driver sends.
#include "driver_floor.h"

#include <math.h>
#include <string.h>

#include "hostsvc.h"
#include "core/image_entries.h"
#include "overlay/bdf_font.h"
#include "overlay/font_table.h"

using namespace r3ddrv;

namespace {

// The first two go to R3dSetState with a mask of bits to turn on or off; the other two set one
// state to the value passed.
enum : uint16_t { kEnable = 1, kDisable = 2, kColour = 50, kTexture = 55 };

// Truncates instead of rounding, so 0.5 gives 127 and only 1.0 reaches 255. Nothing clamps: the
// int64_t step lets a negative input wrap, -1.0 becoming 0xFFFFFF01.
uint32_t Scale(float c) { return static_cast<uint32_t>(static_cast<int64_t>(c * 255.0)); }

// Red lands in the low byte and alpha in the top one: {1.0, 0.5, 0.25} with alpha 255 gives
// 0xFF3F7FFF. The parts are added, so a component above 1.0 carries into its neighbour.
uint32_t Pack(const ColourRGB &c, uint32_t alpha) {
    return Scale(c.red) + Scale(c.green) * 256u + Scale(c.blue) * 65536u + alpha * 16777216u;
}

// Opacity is the complement of transparency, truncated like the colours: 0 gives 255, 0.5 gives
// 127, 1 gives 0.
uint32_t Alpha(float transparency) {
    return static_cast<uint32_t>(static_cast<int64_t>((1.0 - transparency) * 255.0));
}

// Compares the float by its bits, which for positive values sort as the numbers do. 0x3B808081 is
// 1/255, so blending starts at one alpha step; 0 and anything with the sign bit set disable it.
uint32_t BlendOp(float transparency) {
    int32_t bits;
    memcpy(&bits, &transparency, sizeof bits);
    return bits >= 0x3B808081 ? kEnable : kDisable;
}

// Counts outside 2 to 4, including 0 and 1, fall through to 9.
int32_t PrimitiveFor(int32_t count) {
    return count == 2 ? 5 : count == 3 ? 7 : count == 4 ? 10 : 9;
}

// Appends one vertex in the layout: position, then w u v, then colour + a.
float *Put(float *out, const Vertex &v, bool textured, bool coloured, float alpha) {
    *out++ = v.x;
    *out++ = v.y;
    *out++ = v.z;
    // The optional groups fix the vertex size: 3 floats, plus 3 if textured, plus 4 if coloured.
    // That gives the strides of 12, 24, 28 and 40 bytes the call sequences pass.
    if (textured) {
        *out++ = v.w;
        *out++ = v.u;
        *out++ = v.v;
    }
    // Alpha is one value for the whole polygon, repeated in each vertex.
    if (coloured) {
        *out++ = v.colour.red;
        *out++ = v.colour.green;
        *out++ = v.colour.blue;
        *out++ = alpha;
    }
    // One past the last float written, so calls can be chained without a fixed stride.
    return out;
}

// The fields shared by the polygon builders. The channel must be open, since its state is read
// here.
FloorPrimitive Base(Channel *channel, const struct Polygon &polygon) {
    FloorPrimitive f;
    // Fields a builder leaves alone stay zero: no texture, not closed, not coloured.
    memset(&f, 0, sizeof f);
    f.context = channel->state->renderContext;
    f.colour = Pack(polygon.colour, Alpha(polygon.transparency));
    f.blendOp = BlendOp(polygon.transparency);
    return f;
}

// 16.16 fixed point: pixel 8 becomes 0x80000. Shifting as unsigned keeps negative pixels defined;
// values outside -32768 to 32767 lose their high bits.
int32_t Fixed(int32_t pixel) { return static_cast<int32_t>(static_cast<uint32_t>(pixel) << 16); }

} // namespace

FloorPrimitive FloorSolid(Channel *channel, const struct Polygon &polygon, bool smooth) {
    FloorPrimitive f = Base(channel, polygon);
    // Id 0 means untextured. An id with no list entry ends up the same way, because the layout
    // below depends on the entry found and not on the id.
    const auto *texture = polygon.textureId == 0
                              ? nullptr
                              : static_cast<const TextureEntry *>(
                                    VGFindListItem(&channel->state->textures, polygon.textureId));
    if (texture != nullptr) {
        // A snapshot of the entry: if the texture's states change later, the floor has to be built
        // again.
        f.texture = texture->texture;
        f.op4 = texture->filterStateOp;
        f.op200000 = texture->modulateStateOp;
        f.op4000 = texture->alphaTestStateOp;
    }
    f.primitive = PrimitiveFor(polygon.vertexCount);
    f.count = static_cast<uint16_t>(polygon.vertexCount);
    // The layout flags and alpha must be set before FloorCopyVertices, which reads them to place
    // each float.
    f.textured = texture != nullptr;
    f.coloured = smooth;
    f.alpha = 1.0f - polygon.transparency;
    FloorCopyVertices(f, polygon);
    return f;
}

FloorPrimitive FloorPoints(Channel *channel, const struct Polygon &polygon, bool smooth) {
    FloorPrimitive f = Base(channel, polygon);
    // Overrides the colour from Base with full alpha. Transparency still reaches smooth points
    // through the alpha of each vertex.
    f.colour = Pack(polygon.colour, 255u);
    f.primitive = 4;
    f.count = static_cast<uint16_t>(polygon.vertexCount);
    f.coloured = smooth;
    f.alpha = 1.0f - polygon.transparency;
    FloorCopyVertices(f, polygon);
    return f;
}

FloorPrimitive FloorWire(Channel *channel, const struct Polygon &polygon, bool smooth) {
    // The closed outline (edge mask 0): every vertex, then the first again.
    FloorPrimitive f = Base(channel, polygon);
    f.primitive = 6;
    // One more than the polygon has, for the repeated first vertex: a square sends 5. The closed
    // flag makes FloorCopyVertices write that extra one.
    f.count = static_cast<uint16_t>(polygon.vertexCount + 1);
    f.coloured = smooth;
    f.closed = true;
    f.alpha = 1.0f - polygon.transparency;
    FloorCopyVertices(f, polygon);
    return f;
}

// Rewrites the array from its start, so it can run again before each call with the same result.
// The vertices, including a closing one, must fit FloorMaxVertices at up to 10 floats each.
void FloorCopyVertices(FloorPrimitive &f, const struct Polygon &polygon) {
    const int32_t count = polygon.vertexCount;
    float *out = f.vertices;
    for (int32_t i = 0; i < count; ++i)
        out = Put(out, polygon.vertices[i], f.textured, f.coloured, f.alpha);
    // The count test keeps an empty polygon from reading a first vertex.
    if (f.closed && count > 0) Put(out, polygon.vertices[0], f.textured, f.coloured, f.alpha);
}

FloorPrimitive FloorMarker(Channel *channel, const MarkerPoint &marker, int32_t primitive) {
    FloorPrimitive f;
    memset(&f, 0, sizeof f);
    f.context = channel->state->renderContext;
    f.colour = Pack(marker.colour, 255u);
    f.primitive = primitive;
    // Primitive 6 needs the first tip again to close the diamond, as in FloorWire; the others take
    // four corners.
    f.count = primitive == 6 ? 5 : 4;
    const float s = marker.halfSize;
    // For x 100, y 200 and half size 3 the tips are (97,200), (100,197), (103,200), (100,203) and
    // (97,200) again. All five are stored; count decides how many are drawn.
    const float tips[5][3] = {{marker.x - s, marker.y, marker.z},
                              {marker.x, marker.y - s, marker.z},
                              {marker.x + s, marker.y, marker.z},
                              {marker.x, marker.y + s, marker.z},
                              {marker.x - s, marker.y, marker.z}};
    memcpy(f.vertices, tips, sizeof tips);
    return f;
}

// Needs a selected font, and at most 256 characters that have glyphs, the size of the glyph array.
// Colours and font are taken as they are now, so changing either means building again.
FloorText FloorString(Channel *channel, Point2 position, const char *text) {
    FloorText f;
    memset(&f, 0, sizeof f);
    f.context = channel->state->renderContext;
    f.background = channel->textBackgroundPacked;
    f.colour = channel->textColourPacked;
    const FontBlock *font = channel->state->selectedFont->block;
    int32_t n = static_cast<int32_t>(strlen(text));
    // The box spans every character cell, including those whose character has no glyph.
    int32_t right = position.x + font->width * n;
    int32_t bottom = position.y + font->height;
    const int32_t box[12] = {
        Fixed(position.x), Fixed(position.y), 0, Fixed(right),      Fixed(position.y), 0,
        Fixed(right),      Fixed(bottom),     0, Fixed(position.x), Fixed(bottom),     0};
    memcpy(f.box, box, sizeof box);
    f.width = static_cast<uint16_t>(font->width);
    f.height = static_cast<uint16_t>(font->height);
    // Bitmap rows are padded to whole 32-bit words: a width of 8 takes 4 bytes, 33 takes 8.
    f.rowBytes = ((font->width + 31) / 32) * 4;
    f.y = position.y;
    for (int32_t i = 0; i < n; ++i) {
        // The cast keeps characters from 0x80 up from becoming negative indexes where char is
        // signed.
        uint16_t offset = font->glyphOffset[static_cast<uint8_t>(text[i])];
        if (offset == NoGlyph) continue;
        // The position comes from the character index i, not glyphCount, so a skipped character
        // leaves a blank cell. Only the glyph's address is kept, so the font must outlive the
        // result.
        f.glyphs[f.glyphCount++] =
            FloorGlyph{position.x + i * font->width, GlyphArea(font) + offset};
    }
    return f;
}

FloorShape FloorLine(Channel *channel, Point2 from, Point2 to) {
    // No memset is needed, as each field is assigned below.
    FloorShape f;
    f.context = channel->state->renderContext;
    f.colour = channel->textColourPacked;
    const int32_t vertices[6] = {Fixed(from.x), Fixed(from.y), 0, Fixed(to.x), Fixed(to.y), 0};
    memcpy(f.vertices, vertices, sizeof vertices);
    return f;
}

FloorClear FloorClearing(Viewport *viewport) {
    FloorClear f;
    memset(&f, 0, sizeof f);
    f.context = viewport->channel->state->renderContext;
    const ViewportState *state = viewport->state;
    // Both conditions must hold; otherwise pixels stays null, which FloorClearCalls takes as no
    // background. The pixels are borrowed from the loaded image.
    if (state->backgroundEnabled == 1 && state->backgroundImage != nullptr) {
        const ImageDesc &image = state->backgroundImage->image;
        f.width = static_cast<uint16_t>(image.width);
        f.height = static_cast<uint16_t>(image.height);
        f.pitch = image.pitch;
        f.x = state->backgroundX;
        f.y = state->backgroundY;
        f.pixels = image.pixels;
    }
    return f;
}

// ---------------------------------------------------------------- the sequences

int32_t FloorSolidFlatPlain(const FloorPrimitive &f) {
    // In these sequences the order matters as much as the values: the benchmark compares the trace
    // call by call with the driver's and rejects any difference.
    R3dSetState(f.context, kColour, f.colour);
    R3dSetState(f.context, static_cast<uint16_t>(f.blendOp), 0x400);
    // Turns off the bit the textured sequences turn on, so a texture left from an earlier draw has
    // no effect.
    R3dSetState(f.context, kDisable, 0x2);
    return R3dPrimitive(f.context, f.primitive, 1, f.count, 12, f.vertices);
}

int32_t FloorSolidFlatTextured(const FloorPrimitive &f) {
    R3dSetState(f.context, kColour, f.colour);
    R3dSetState(f.context, static_cast<uint16_t>(f.blendOp), 0x400);
    R3dSetState(f.context, kTexture, f.texture);
    R3dSetState(f.context, kEnable, 0x2);
    R3dSetState(f.context, static_cast<uint16_t>(f.op4), 0x4);
    R3dSetState(f.context, static_cast<uint16_t>(f.op200000), 0x200000);
    R3dSetState(f.context, static_cast<uint16_t>(f.op4000), 0x4000);
    // The fourth argument follows the layout: 1 for position alone, 3 with colour, 5 with texture,
    // 7 with both.
    return R3dPrimitive(f.context, f.primitive, 5, f.count, 24, f.vertices);
}

// No colour state is sent, because each vertex carries its own.
int32_t FloorSolidSmoothPlain(const FloorPrimitive &f) {
    R3dSetState(f.context, static_cast<uint16_t>(f.blendOp), 0x400);
    R3dSetState(f.context, kDisable, 0x2);
    return R3dPrimitive(f.context, f.primitive, 3, f.count, 28, f.vertices);
}

int32_t FloorSolidSmoothTextured(const FloorPrimitive &f) {
    R3dSetState(f.context, static_cast<uint16_t>(f.blendOp), 0x400);
    R3dSetState(f.context, kTexture, f.texture);
    R3dSetState(f.context, kEnable, 0x2);
    R3dSetState(f.context, static_cast<uint16_t>(f.op4), 0x4);
    R3dSetState(f.context, static_cast<uint16_t>(f.op200000), 0x200000);
    R3dSetState(f.context, static_cast<uint16_t>(f.op4000), 0x4000);
    return R3dPrimitive(f.context, f.primitive, 7, f.count, 40, f.vertices);
}

int32_t FloorPointsFlat(const FloorPrimitive &f) {
    R3dSetState(f.context, kColour, f.colour);
    return R3dPrimitive(f.context, 4, 1, f.count, 12, f.vertices);
}

int32_t FloorPointsSmooth(const FloorPrimitive &f) {
    return R3dPrimitive(f.context, 4, 3, f.count, 28, f.vertices);
}

int32_t FloorWireFlat(const FloorPrimitive &f) {
    R3dSetState(f.context, kColour, f.colour);
    R3dSetState(f.context, static_cast<uint16_t>(f.blendOp), 0x400);
    return R3dPrimitive(f.context, 6, 1, f.count, 12, f.vertices);
}

int32_t FloorWireSmooth(const FloorPrimitive &f) {
    R3dSetState(f.context, static_cast<uint16_t>(f.blendOp), 0x400);
    return R3dPrimitive(f.context, 6, 3, f.count, 28, f.vertices);
}

int32_t FloorMarkerCalls(const FloorPrimitive &f) {
    // Both words are read before anything is disabled, since they are what the last two calls put
    // back.
    uint32_t enabled = R3dGetState(f.context, 1);
    uint32_t second = R3dGetState(f.context, 2);
    R3dSetState(f.context, kDisable, 0x400);
    R3dSetState(f.context, kDisable, 0x1);
    R3dSetState(f.context, kDisable, 0x2);
    R3dSetState(f.context, kDisable, 0x4000);
    R3dSetState(f.context, kColour, f.colour);
    R3dPrimitive(f.context, f.primitive, 1, f.count, 12, f.vertices);
    R3dSetState(f.context, kEnable, enabled);
    return R3dSetState(f.context, kDisable, second);
}

namespace {

// The two state words that Begin reads and End writes back.
struct Bracket {
    uint32_t enabled, second;
};

// Works like the start of FloorMarkerCalls but also turns off depth testing, bit 0x8. Braced
// initialisation runs left to right, so state 1 is read before state 2, as the trace comparison
// requires.
inline Bracket Begin(R3dContext context) {
    Bracket saved{R3dGetState(context, 1), R3dGetState(context, 2)};
    R3dSetState(context, kDisable, 0x400);
    R3dSetState(context, kDisable, 0x1);
    R3dSetState(context, kDisable, 0x2);
    R3dSetState(context, kDisable, 0x4000);
    R3dSetState(context, kDisable, 0x8);
    return saved;
}

inline void End(R3dContext context, Bracket saved) {
    R3dSetState(context, kEnable, saved.enabled);
    R3dSetState(context, kDisable, saved.second);
}

} // namespace

int32_t FloorStringCalls(const FloorText &f) {
    Bracket saved = Begin(f.context);
    R3dSetState(f.context, kColour, f.background);
    // The box goes first so that the glyphs land on top of it; a string without glyphs still draws
    // it. Format 0 goes with the fixed-point integer vertices.
    R3dPrimitive(f.context, 10, 0, 4, 12, f.box);
    R3dSetState(f.context, kColour, f.colour);
    for (int32_t i = 0; i < f.glyphCount; ++i)
        R3dBitmap(f.context, 0, 1, f.width, f.height, f.rowBytes, 0, 0, f.glyphs[i].x, f.y, 0,
                  f.glyphs[i].bits);
    End(f.context, saved);
    return 0;
}

int32_t FloorLineCalls(const FloorShape &f) {
    Bracket saved = Begin(f.context);
    R3dSetState(f.context, kColour, f.colour);
    R3dPrimitive(f.context, 5, 0, 2, 12, f.vertices);
    End(f.context, saved);
    return 0;
}

int32_t FloorClearCalls(const FloorClear &f) {
    R3dClearBuffers(f.context, 5);
    if (f.pixels == nullptr) return 0;
    // Only the depth bit is saved here, unlike the full bracket of text and lines. It is turned on
    // again only if it was on, so the number of calls depends on the state.
    bool depthWasOn = (R3dGetState(f.context, 1) & 0x8) != 0;
    R3dSetState(f.context, kDisable, 0x8);
    R3dBitmap(f.context, 0, 32, f.width, f.height, f.pitch, 0, 0, f.x, f.y, 0, f.pixels);
    if (depthWasOn) R3dSetState(f.context, kEnable, 0x8);
    return 0;
}
