// Forwards to the window system's own header while the last callers move to
// including it directly.
#pragma once

#include "../../platform/window/include/winsys.h"
