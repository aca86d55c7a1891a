// Triangles: set-up (snapping to 1/256 pixel, the attribute planes, one
// division per triangle) and exact scan conversion by the top-left rule.
#pragma once

#include "context.h"
#include "fragment_job.h"
#include "vertex_fetch.h"

namespace r3d {

// Draws a triangle whose vertices lie inside the guard band; pixels outside
// clip are cut. job.at is filled here.
void DrawTriangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c,
                  const ClipRect &clip, SpanFunction span, FragmentJob &job);

} // namespace r3d
