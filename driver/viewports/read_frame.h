// Frame read-back: a copy of the channel's frame buffer for the host.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

int32_t ReadFrame(Viewport *viewport, ImageDesc *image);

} // namespace r3ddrv
