/* The display driver as the host holds it: the loaded library and its three
 * exports, found by their undecorated names. */
#ifndef MINIMAL_HOST_DRIVER_LIBRARY_H
#define MINIMAL_HOST_DRIVER_LIBRARY_H

#include <stddef.h>

#include "r3ddrv.h"

typedef struct DriverLibrary {
    void *library;
    DescriptionFunction Description;
    OpenChannelFunction OpenChannel;
    CloseChannelFunction CloseChannel;
} DriverLibrary;

/* 1 when the library loads and exports all three; else 0 with the reason in
 * error, and nothing left loaded. */
int LoadDriverLibrary(const char *path, DriverLibrary *driver, char *error, size_t capacity);
void UnloadDriverLibrary(DriverLibrary *driver);

#endif
