// A large polygon call's assembly and set-up over the workers: the call's
// polygons are cut into consecutive runs, each worker assembles and sets up
// one run at a time into the run's own segment of the context's scene, and
// the scene is then drawn by its band loop before the call returns. The
// stage changes only who sets the triangles up: the scene holds the same
// records, in the order of the call, that the calling thread would have
// recorded.
#pragma once

#include <stdint.h>

#include "primitive_assembly.h"

namespace r3d {

// Draws the call's polygons of size vertices each this way and returns
// true; false, having drawn nothing, when the context's workers cannot
// start or one polygon could yield more triangles than a run holds: the
// caller then records it on its own thread.
bool DrawPolygonsInRuns(PrimitivePlan &plan, Context &context, uint32_t size, uint32_t polygons);

} // namespace r3d
