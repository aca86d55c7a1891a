// Forwards to winsys.h, where the window library's own calls now live, until
// the renderer's tests include it directly.
#pragma once

#include "winsys.h"
