// The routine tables SetRenderMode indexes by kind and shading.
#include "routine_tables.h"

#include "markers.h"
#include "outline_polygons.h"
#include "solid_polygons.h"

const PolygonRoutine PolygonRoutineTable[KindCount][ShadingCount] = {
    {DrawPointsFlat, DrawPointsSmooth},
    {DrawWireFlat, DrawWireSmooth},
    {DrawSolidFlat, DrawSolidSmooth},
};

const MarkerRoutine MarkerRoutineTable[KindCount] = {
    DrawMarkerPoints,
    DrawMarkerWire,
    DrawMarkerSolid,
};
