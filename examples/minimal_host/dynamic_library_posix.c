/* Library loading with dlopen. dlsym answers an object pointer; it is
 * copied into a function pointer, which POSIX allows and ISO C has no cast
 * for. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "dynamic_library.h"

void *OpenLibrary(const char *path, char *error, size_t capacity) {
    void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        const char *reason = dlerror();
        snprintf(error, capacity, "%s", reason != NULL ? reason : "it cannot be loaded");
    }
    return library;
}

LibraryFunction FindLibraryFunction(void *library, const char *name) {
    LibraryFunction function = NULL;
    void *symbol = dlsym(library, name);
    if (symbol != NULL) memcpy(&function, &symbol, sizeof function);
    return function;
}

void CloseLibrary(void *library) {
    if (library != NULL) dlclose(library);
}
