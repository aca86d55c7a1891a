// Which calls go to the frame split over threads (frame_split.h), and how:
// a polygon call in rounds of runs of consecutive polygons, one run per
// queue; a line or point call band by band.
#pragma once

#include <stdint.h>

#include "platform/renderer/geometry/primitive_assembly.h"

namespace r3d {

// Whether a polygon call is large enough to be split over the workers by
// itself; smaller ones are better deferred with their neighbours.
bool FillsTheWorkers(uint32_t size, uint32_t polygons);

// Draws the call's polygons of size vertices each over the split's workers
// and returns true; false, having drawn nothing, when there is no split,
// the call is too small to gain from it or one polygon could yield more
// triangles than a queue holds: the caller then draws it on its own thread.
bool DrawPolygonsOverThreads(PrimitivePlan &plan, FrameSplit *split, uint32_t size,
                             uint32_t polygons);

// Draws the call's points or segments band by band over the split's
// workers and returns true; false, having drawn nothing, when there is no
// split or the call is too small to gain from it.
bool DrawLinesOrPointsOverThreads(const PrimitivePlan &plan, FrameSplit *split, int32_t primitive,
                                  uint32_t count);

} // namespace r3d
