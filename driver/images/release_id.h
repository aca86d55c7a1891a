// Releasing an image id from both of the channel's lists: what UnloadImage
// does, and what a load under the id with another name does first.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

// The texture goes first, then the image; viewports bound to the image lose
// the binding before its entry goes, so no background reference outlives
// its entry. An id that names nothing is no error.
void ReleaseImageId(Channel *channel, int32_t id);

} // namespace r3ddrv
