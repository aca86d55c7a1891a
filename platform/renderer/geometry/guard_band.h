// Clipping in float against the guard band, the square of +-kGuardBand
// pixels around the frame, so that every coordinate that reaches the
// fixed-point rasterizers is small enough to snap. Pixels outside the
// drawing rectangle are then cut exactly by the rasterizers themselves, so
// edges shared by two polygons stay shared.
#pragma once

#include "base/fixed_point.h"
#include "vertex_fetch.h"

namespace r3d {

// A triangle clipped to the guard band holds at most 3 + 4 vertices.
constexpr int kMaxClippedVertices = 8;

inline bool InsideGuardBand(const ScreenVertex &vertex) {
    return vertex.x >= -kGuardBand && vertex.x <= kGuardBand && vertex.y >= -kGuardBand &&
           vertex.y <= kGuardBand;
}

// Clips the convex polygon in[0..count) into out; the result's vertex count.
int ClipToGuardBand(const ScreenVertex *in, int count, ScreenVertex *out);

// Clips the segment in place; false when nothing of it is left.
bool ClipSegmentToGuardBand(ScreenVertex &from, ScreenVertex &to);

ScreenVertex Interpolate(const ScreenVertex &a, const ScreenVertex &b, float t);

} // namespace r3d
