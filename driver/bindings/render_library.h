// Forwards to the rendering library's own header while the last callers
// move to including it directly.
#pragma once

#include "../../platform/renderer/include/r3d.h"
