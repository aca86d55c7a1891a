// Placeholders for the polygon and marker routines until they are built:
// each draws nothing and returns 0. This file goes when they land.
#include "markers.h"
#include "outline_polygons.h"
#include "solid_polygons.h"

int32_t DrawSolidFlat(Viewport *, const struct Polygon *) { return 0; }
int32_t DrawSolidSmooth(Viewport *, const struct Polygon *) { return 0; }
int32_t DrawPointsFlat(Viewport *, const struct Polygon *) { return 0; }
int32_t DrawPointsSmooth(Viewport *, const struct Polygon *) { return 0; }
int32_t DrawWireFlat(Viewport *, const struct Polygon *) { return 0; }
int32_t DrawWireSmooth(Viewport *, const struct Polygon *) { return 0; }
int32_t DrawMarkerPoints(Viewport *, const MarkerPoint *) { return 0; }
int32_t DrawMarkerWire(Viewport *, const MarkerPoint *) { return 0; }
int32_t DrawMarkerSolid(Viewport *, const MarkerPoint *) { return 0; }
