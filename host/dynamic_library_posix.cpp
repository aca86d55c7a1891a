// Library loading on POSIX systems.
#include "dynamic_library.h"

#include <dlfcn.h>
#include <stdio.h>

#include "one_line.h"

// Keeps one dlopen handle in which null means closed, so a lookup then gives null and a second
// close does nothing.
bool OpenDynamicLibrary(const char *path, DynamicLibrary *library, char *error, size_t capacity) {
    // RTLD_NOW resolves the symbols at load, so an unresolved one fails here with a reason, not at
    // a later call.
    library->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library->handle != nullptr) return true;
    const char *reason = dlerror();
    snprintf(error, capacity, "%s", reason != nullptr ? reason : "it cannot be loaded");
    KeepFirstLine(error);
    return false;
}

void *FindLibraryFunction(const DynamicLibrary *library, const char *name) {
    return library->handle != nullptr ? dlsym(library->handle, name) : nullptr;
}

void CloseDynamicLibrary(DynamicLibrary *library) {
    if (library->handle != nullptr) dlclose(library->handle);
    library->handle = nullptr;
}
