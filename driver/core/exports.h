// The three functions the host finds by name.
#pragma once

#include "host_records.h"

#if defined(_WIN32)
#define DRIVER_EXPORT __declspec(dllexport)
#else
#define DRIVER_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
DRIVER_EXPORT int32_t OpenChannel(Channel *channel, const OpenParams *params);
DRIVER_EXPORT int32_t CloseChannel(Channel *channel);
DRIVER_EXPORT int32_t Description(DriverDescription *description);
}
