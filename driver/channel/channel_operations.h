// The channel operations of the driver core (close, buffer mode, present,
// palette, the no-ops) and the table OpenChannel installs.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

int32_t CloseChannelOperation(Channel *channel);
int32_t NoOp2(Channel *channel);
int32_t NoOp18(Channel *channel);
int32_t SelectChannelPalette(Channel *channel);
int32_t SetBufferMode(Channel *channel, int32_t mode);
int32_t Present(Channel *channel);

// The table OpenChannel copies into every channel, built in channel_table.cpp.
extern const ChannelOps kChannelOps;

// The name of the default font every channel loads under DefaultFontId.
inline constexpr const char *DefaultFontName = "6x12.bdf";

} // namespace r3ddrv
