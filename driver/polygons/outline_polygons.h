// The points-kind and wireframe-kind polygon routines.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

int32_t DrawPointsFlat(Viewport *viewport, const struct Polygon *polygon);
int32_t DrawPointsSmooth(Viewport *viewport, const struct Polygon *polygon);
int32_t DrawWireFlat(Viewport *viewport, const struct Polygon *polygon);
int32_t DrawWireSmooth(Viewport *viewport, const struct Polygon *polygon);

} // namespace r3ddrv
