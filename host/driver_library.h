// The display driver as a host finds it: a library opened by path and its
// three exported functions looked up by name. Everything else of the driver
// is reached through the operation slots it writes into the host's records.
#pragma once

#include <stddef.h>

#include "r3ddrv.h"
#include "dynamic_library.h"

typedef int32_t (*DescriptionFunction)(DriverDescription *description);
typedef int32_t (*OpenChannelFunction)(Channel *channel, const OpenParams *params);
typedef int32_t (*CloseChannelFunction)(Channel *channel);

struct DriverLibrary {
    DynamicLibrary library;
    DescriptionFunction Description;
    OpenChannelFunction OpenChannel;
    CloseChannelFunction CloseChannel;
};

// Loads the driver at path. False, with a one-line reason in error, when the
// file does not exist, cannot be loaded, or lacks one of the three exports.
bool LoadDriverLibrary(const char *path, DriverLibrary *driver, char *error, size_t capacity);
void UnloadDriverLibrary(DriverLibrary *driver);
