// Finding the driver's three exports.
#include "driver_library.h"

#include <stdio.h>
#include <sys/stat.h>

namespace {

// Turns a path into a driver that is ready to call: the path is classified with stat, the library
// is opened, and its three exports are looked up by name into one record. The record is cleared
// first, and the library stays open only when all three are found, so a failed load leaves nothing
// to unload. Unloading closes the library and clears the record, which also nulls the function
// pointers.
enum class PathKind { Missing, File, Folder, Other };

PathKind KindOf(const char *path) {
    struct stat status;
    // A null path and every stat failure count as Missing, so the loader is never asked about a
    // path that cannot be examined.
    if (path == nullptr || stat(path, &status) != 0) return PathKind::Missing;
    if ((status.st_mode & S_IFMT) == S_IFREG) return PathKind::File;
    if ((status.st_mode & S_IFMT) == S_IFDIR) return PathKind::Folder;
    return PathKind::Other;
}

} // namespace

bool LoadDriverLibrary(const char *path, DriverLibrary *driver, char *error, size_t capacity) {
    *driver = DriverLibrary{};
    // Checked first so that the user reads "no such file" rather than the
    // loader's guess at a library name.
    switch (KindOf(path)) {
    case PathKind::File: break;
    case PathKind::Missing: snprintf(error, capacity, "no such file"); return false;
    case PathKind::Folder:
        snprintf(error, capacity, "it is a folder; give the driver library file itself");
        return false;
    case PathKind::Other: snprintf(error, capacity, "not a regular file"); return false;
    }
    char reason[512];
    if (!OpenDynamicLibrary(path, &driver->library, reason, sizeof reason)) {
        snprintf(error, capacity, "not a loadable library: %s", reason);
        return false;
    }
    driver->Description =
        reinterpret_cast<DescriptionFunction>(FindLibraryFunction(&driver->library, "Description"));
    driver->OpenChannel =
        reinterpret_cast<OpenChannelFunction>(FindLibraryFunction(&driver->library, "OpenChannel"));
    driver->CloseChannel = reinterpret_cast<CloseChannelFunction>(
        FindLibraryFunction(&driver->library, "CloseChannel"));
    // The first absent name in this order is the one reported: without OpenChannel and
    // CloseChannel, the message names OpenChannel.
    const char *missing = driver->Description == nullptr    ? "Description"
                          : driver->OpenChannel == nullptr  ? "OpenChannel"
                          : driver->CloseChannel == nullptr ? "CloseChannel"
                                                            : nullptr;
    if (missing != nullptr) {
        snprintf(error, capacity, "not a display driver: it exports no %s", missing);
        // The library itself did open, so it has to be closed again here.
        UnloadDriverLibrary(driver);
        return false;
    }
    return true;
}

void UnloadDriverLibrary(DriverLibrary *driver) {
    CloseDynamicLibrary(&driver->library);
    *driver = DriverLibrary{};
}
