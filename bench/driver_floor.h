// The floor of the driver benchmarks: for each drawing routine, the very
// sequence of rendering-library calls the driver makes, with the same
// arguments, made directly with vertex arrays and glyph addresses built
// beforehand. What the driver costs beyond this is its overhead.
#pragma once

#include <stdint.h>

#include "r3d.h"
#include "r3ddrv.h"

inline constexpr int32_t FloorMaxVertices = 32; // the segment form of 16 vertices

// The arguments of one polygon or marker routine, built in advance.
struct FloorPrimitive {
    R3dContext context;
    uint32_t colour;  // state 50
    uint32_t blendOp; // 1 enables bit 0x400, 2 disables it
    R3dTexture texture;
    uint32_t op4, op200000, op4000; // the texture's three state operations
    int32_t primitive;
    uint16_t count;
    // How the vertices are laid out, for FloorCopyVertices.
    bool textured, coloured, closed;
    float alpha;
    alignas(16) float vertices[FloorMaxVertices * 10];
};

struct FloorGlyph {
    int32_t x;
    const void *bits;
};

struct FloorText {
    R3dContext context;
    uint32_t background, colour;
    int32_t box[12];
    uint16_t width, height;
    int32_t rowBytes, y;
    int32_t glyphCount;
    FloorGlyph glyphs[256];
};

struct FloorShape { // a line
    R3dContext context;
    uint32_t colour;
    int32_t vertices[6];
};

struct FloorClear {
    R3dContext context;
    uint16_t width, height;
    int32_t pitch, x, y;
    const void *pixels; // null: no background
};

// Building the arguments from the host's records, as the driver would send them.
FloorPrimitive FloorSolid(Channel *channel, const struct Polygon &polygon, bool smooth);
FloorPrimitive FloorPoints(Channel *channel, const struct Polygon &polygon, bool smooth);
FloorPrimitive FloorWire(Channel *channel, const struct Polygon &polygon, bool smooth);
FloorPrimitive FloorMarker(Channel *channel, const MarkerPoint &marker, int32_t primitive);
FloorText FloorString(Channel *channel, Point2 position, const char *text);
FloorShape FloorLine(Channel *channel, Point2 from, Point2 to);
FloorClear FloorClearing(Viewport *viewport);

// The one part of a polygon routine's work the floor leaves out: copying the
// host's vertices into the array, laid out as the builder above laid them.
// Everything else (colour words, state operations) stays built beforehand.
void FloorCopyVertices(FloorPrimitive &f, const struct Polygon &polygon);

// The call sequences.
int32_t FloorSolidFlatPlain(const FloorPrimitive &f);
int32_t FloorSolidFlatTextured(const FloorPrimitive &f);
int32_t FloorSolidSmoothPlain(const FloorPrimitive &f);
int32_t FloorSolidSmoothTextured(const FloorPrimitive &f);
int32_t FloorPointsFlat(const FloorPrimitive &f);
int32_t FloorPointsSmooth(const FloorPrimitive &f);
int32_t FloorWireFlat(const FloorPrimitive &f);
int32_t FloorWireSmooth(const FloorPrimitive &f);
int32_t FloorMarkerCalls(const FloorPrimitive &f);
int32_t FloorStringCalls(const FloorText &f);
int32_t FloorLineCalls(const FloorShape &f);
int32_t FloorClearCalls(const FloorClear &f);
