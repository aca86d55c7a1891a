// Forwards to the rendering library's public header, where the result codes
// live, while the last callers move to including it directly.
#pragma once

#include "include/r3d.h"
