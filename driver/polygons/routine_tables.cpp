// The routine tables SetRenderMode indexes by kind and shading, checked
// entry by entry.
#include "routine_tables.h"

namespace r3ddrv {

// Every entry checked by name against its index, so two routines of the
// same signature cannot trade places unnoticed.
static_assert(PolygonRoutineTable[KindPoints][ShadingFlat] == DrawPointsFlat);
static_assert(PolygonRoutineTable[KindPoints][ShadingSmooth] == DrawPointsSmooth);
static_assert(PolygonRoutineTable[KindWireframe][ShadingFlat] == DrawWireFlat);
static_assert(PolygonRoutineTable[KindWireframe][ShadingSmooth] == DrawWireSmooth);
static_assert(PolygonRoutineTable[KindSolid][ShadingFlat] == DrawSolidFlat);
static_assert(PolygonRoutineTable[KindSolid][ShadingSmooth] == DrawSolidSmooth);
static_assert(MarkerRoutineTable[KindPoints] == DrawMarkerPoints);
static_assert(MarkerRoutineTable[KindWireframe] == DrawMarkerWire);
static_assert(MarkerRoutineTable[KindSolid] == DrawMarkerSolid);

} // namespace r3ddrv
