// Triangles: set-up (snapping to 1/256 pixel, the attribute planes, one
// division per triangle) and exact scan conversion by the top-left rule.
#pragma once

#include "context.h"
#include "fragment_job.h"
#include "vertex_fetch.h"

namespace r3d {

// A vertex snapped to 1/256 pixel.
struct Snapped {
    int64_t x, y;
    const ScreenVertex *vertex; // valid during set-up only
};

// What scan conversion of a set-up triangle needs, for any range of its rows.
struct TriangleSetup {
    Snapped top, middle, bottom;
    int32_t firstRow, middleRow, endRow; // rows [firstRow, endRow), clipped
    int32_t left, right;                 // the clip's columns
    bool middleOnLeft;
};

// Snaps the triangle, fills job.at and setup; false when it covers no row.
bool SetUpTriangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                   const ClipRect &clip, FragmentJob &job, TriangleSetup &setup);
// Draws the triangle's rows in [rowBegin, rowEnd).
void RasterRows(const TriangleSetup &setup, int32_t rowBegin, int32_t rowEnd, SpanFunction span,
                const FragmentJob &job);

// Draws a triangle whose vertices lie inside the guard band; pixels outside
// clip are cut. job.at is filled here.
void DrawTriangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                  const ClipRect &clip, SpanFunction span, FragmentJob &job);

} // namespace r3d
