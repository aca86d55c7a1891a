// Two-dimensional shapes in screen pixels, drawn in the text colour.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

int32_t DrawLine(Channel *channel, const Point2 *from, const Point2 *to);
int32_t DrawRectangle(Channel *channel, const Point2 *a, const Point2 *b);
int32_t DrawPolygon2D(Channel *channel, int32_t count, const Point2 *points);

} // namespace r3ddrv
