// The channel as the driver sees it: the way from a host record to its
// ChannelState and rendering context, and the channel operations of the
// driver core (open, close, buffer mode, present, palette, the no-ops).
#pragma once

#include "host_records.h"

inline ChannelState *StateOf(Channel *channel) { return channel->state; }
inline R3dContext ContextOf(Channel *channel) { return channel->state->renderContext; }
inline Channel *ChannelOf(Viewport *viewport) { return viewport->channel; }
inline R3dContext ContextOf(Viewport *viewport) { return ContextOf(viewport->channel); }

int32_t CloseChannelOperation(Channel *channel);
int32_t NoOp2(Channel *channel);
int32_t NoOp18(Channel *channel);
int32_t SelectChannelPalette(Channel *channel);
int32_t SetBufferMode(Channel *channel, int32_t mode);
int32_t Present(Channel *channel);

// The table OpenChannel copies into every channel, built in channel_table.cpp.
extern const ChannelOps kChannelOps;

// The default font every channel starts with.
inline constexpr int32_t DefaultFontId = -1;
inline constexpr const char *DefaultFontName = "6x12.bdf";
