// Opening a shared library by path and finding its functions by name: dlopen
// and dlsym on POSIX systems, LoadLibrary and GetProcAddress on Windows. Kept
// apart from the host records so that windows.h never meets them.
#pragma once

#include <stddef.h>

struct DynamicLibrary {
    void *handle;
};

// Opens the library at path. On failure returns false and writes a one-line
// reason into error (capacity bytes).
bool OpenDynamicLibrary(const char *path, DynamicLibrary *library, char *error, size_t capacity);
// The address of the exported function name, or null.
void *FindLibraryFunction(const DynamicLibrary *library, const char *name);
void CloseDynamicLibrary(DynamicLibrary *library);
