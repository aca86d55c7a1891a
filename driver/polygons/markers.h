// The point-marker routines: a diamond as four dots, an outline or a fill.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

int32_t DrawMarkerPoints(Viewport *viewport, const MarkerPoint *point);
int32_t DrawMarkerWire(Viewport *viewport, const MarkerPoint *point);
int32_t DrawMarkerSolid(Viewport *viewport, const MarkerPoint *point);

} // namespace r3ddrv
