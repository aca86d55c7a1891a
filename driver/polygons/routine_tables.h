// The drawing routines SetRenderMode installs, by kind and shading.
#pragma once

#include "driver/core/host_records.h"

enum RenderKind : int32_t { KindPoints = 0, KindWireframe = 1, KindSolid = 2, KindCount = 3 };
enum Shading : int32_t { ShadingFlat = 0, ShadingSmooth = 1, ShadingCount = 2 };

typedef int32_t (*PolygonRoutine)(Viewport *viewport, const struct Polygon *polygon);
typedef int32_t (*MarkerRoutine)(Viewport *viewport, const MarkerPoint *point);

extern const PolygonRoutine PolygonRoutineTable[KindCount][ShadingCount];
extern const MarkerRoutine MarkerRoutineTable[KindCount];
