// The solid-kind polygon routines: flat and smooth, plain or textured.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

int32_t DrawSolidFlat(Viewport *viewport, const struct Polygon *polygon);
int32_t DrawSolidSmooth(Viewport *viewport, const struct Polygon *polygon);

} // namespace r3ddrv
