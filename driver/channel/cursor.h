// The channel's cursor: visibility, style, position, and its drawing on top
// of the finished frame.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

int32_t SetCursorVisible(Channel *channel, int32_t flag);
int32_t SetCursorStyle(Channel *channel, int32_t shape, int32_t size, const ColourRGB *colour);
int32_t SetCursorPosition(Channel *channel, const Point2 *position);
int32_t MoveCursor(Channel *channel, int32_t dx, int32_t dy);
void DrawCursor(Channel *channel);

} // namespace r3ddrv
