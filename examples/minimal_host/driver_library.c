/* Loading the driver by path and finding Description, OpenChannel and
 * CloseChannel. Loading runs nothing of the driver's own. */
#include "driver_library.h"

#include <stdio.h>
#include <string.h>

#include "dynamic_library.h"

/* On success error is left untouched; on failure snprintf cuts the message to capacity. */
int LoadDriverLibrary(const char *path, DriverLibrary *driver, char *error, size_t capacity) {
    char reason[512];
    const char *missing;
    /* Cleared before loading, so a failed load leaves null pointers that UnloadDriverLibrary
       accepts. */
    memset(driver, 0, sizeof *driver);
    driver->library = OpenLibrary(path, reason, sizeof reason);
    if (driver->library == NULL) {
        snprintf(error, capacity, "cannot load %s: %s", path, reason);
        return 0;
    }
    driver->Description = (DescriptionFunction)FindLibraryFunction(driver->library, "Description");
    driver->OpenChannel = (OpenChannelFunction)FindLibraryFunction(driver->library, "OpenChannel");
    driver->CloseChannel =
        (CloseChannelFunction)FindLibraryFunction(driver->library, "CloseChannel");
    /* Only the first absent export is named: a library lacking both OpenChannel and CloseChannel
       is reported for OpenChannel. */
    missing = driver->Description == NULL    ? "Description"
              : driver->OpenChannel == NULL  ? "OpenChannel"
              : driver->CloseChannel == NULL ? "CloseChannel"
                                             : NULL;
    if (missing != NULL) {
        snprintf(error, capacity, "%s is not a display driver: it exports no %s", path, missing);
        UnloadDriverLibrary(driver);
        return 0;
    }
    return 1;
}

/* CloseLibrary skips a null handle, so a repeated call only clears the record again. Function
   pointers copied out of the record earlier must not be called afterwards. */
void UnloadDriverLibrary(DriverLibrary *driver) {
    CloseLibrary(driver->library);
    memset(driver, 0, sizeof *driver);
}
