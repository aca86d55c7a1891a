// The way from a host record to the driver's state: a channel's
// ChannelState and rendering context, a viewport's channel.
#pragma once

#include "driver_records.h"

namespace r3ddrv {

inline ChannelState *StateOf(Channel *channel) { return channel->state; }
inline R3dContext ContextOf(Channel *channel) { return channel->state->renderContext; }
inline Channel *ChannelOf(Viewport *viewport) { return viewport->channel; }
inline R3dContext ContextOf(Viewport *viewport) { return ContextOf(viewport->channel); }

} // namespace r3ddrv
