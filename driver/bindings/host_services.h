// Forwards to the host services' own header while the last callers move to
// including it directly.
#pragma once

#include "../../platform/services/include/hostsvc.h"
