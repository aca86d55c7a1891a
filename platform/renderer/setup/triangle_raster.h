// Triangles: set-up (snapping to 1/256 pixel, the attribute planes, one
// division per triangle) and drawing by the pixel stage's rows function.
#pragma once

#include "base/clip_rect.h"
#include "geometry/vertex_fetch.h"
#include "pixels/fragment_job.h"
#include "triangle_walk.h"

namespace r3d {

// Snaps the triangle, fills job.at and setup; false when it covers no row.
bool SetUpTriangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                   const ClipRect &clip, FragmentJob &job, TriangleSetup &setup);

// Draws a triangle whose vertices lie inside the guard band; pixels outside
// clip are cut. job.at is filled here.
void DrawTriangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                  const ClipRect &clip, RowsFunction rows, FragmentJob &job);

} // namespace r3d
