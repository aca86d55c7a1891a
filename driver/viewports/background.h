// Viewport clearing and the background image: binding, enabling, placement
// from the view angles, the clear colour, and the refresh after image loads.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

int32_t Clear(Viewport *viewport, int32_t colourFlag, int32_t depthFlag);
int32_t ClearAlt(Viewport *viewport, int32_t colourFlag, int32_t depthFlag);
int32_t EnableBackgroundImage(Viewport *viewport, int32_t enable);
int32_t SetBackgroundColour(Viewport *viewport, const ColourRGB *colour);
int32_t SetBackgroundImage(Viewport *viewport, int32_t id);
int32_t ScrollBackground(Viewport *viewport, float firstAngle, float secondAngle, float unused);

// Re-binds and re-places the backgrounds of the channel's enabled viewports.
void RefreshBackgrounds(Channel *channel);

// Drops every viewport binding to an image entry that is about to be released.
void ForgetBackgroundImage(Channel *channel, const ImageEntry *entry);

} // namespace r3ddrv
