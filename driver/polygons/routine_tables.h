// The drawing routines SetRenderMode installs, by kind and shading.
#pragma once

#include "core/driver_records.h"
#include "markers.h"
#include "outline_polygons.h"
#include "solid_polygons.h"

namespace r3ddrv {

// Constant tables turn a kind, and for polygons also a shading, into a drawing routine; the
// enumerator values are the indices, so enumerators and table order must change together.
enum RenderKind : int32_t { KindPoints = 0, KindWireframe = 1, KindSolid = 2, KindCount = 3 };
enum Shading : int32_t { ShadingFlat = 0, ShadingSmooth = 1, ShadingCount = 2 };

typedef int32_t (*PolygonRoutine)(Viewport *viewport, const struct Polygon *polygon);
typedef int32_t (*MarkerRoutine)(Viewport *viewport, const MarkerPoint *point);

// Rows follow the kind and columns the shading: [1][0] is DrawWireFlat.
inline constexpr PolygonRoutine PolygonRoutineTable[KindCount][ShadingCount] = {
    {DrawPointsFlat, DrawPointsSmooth},
    {DrawWireFlat, DrawWireSmooth},
    {DrawSolidFlat, DrawSolidSmooth},
};

// There is no shading index, since each marker is drawn flat in one colour.
inline constexpr MarkerRoutine MarkerRoutineTable[KindCount] = {
    DrawMarkerPoints,
    DrawMarkerWire,
    DrawMarkerSolid,
};

} // namespace r3ddrv
