// Frame read-back: a copy of the channel's frame buffer for the host.
#pragma once

#include "driver/core/host_records.h"

int32_t ReadFrame(Viewport *viewport, ImageDesc *image);
