// Library loading on Windows. A path with a folder in it is loaded with the
// altered search order, so that the libraries the driver imports (the
// rendering library, the host services) are found beside it.
#include "dynamic_library.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "one_line.h"

bool OpenDynamicLibrary(const char *path, DynamicLibrary *library, char *error, size_t capacity) {
    // A broken file must give an error code, never a message box.
    UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    bool hasFolder = strchr(path, '/') != nullptr || strchr(path, '\\') != nullptr;
    HMODULE module = LoadLibraryExA(path, nullptr, hasFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
    DWORD code = module == nullptr ? GetLastError() : 0;
    SetErrorMode(previousMode);
    library->handle = reinterpret_cast<void *>(module);
    if (module != nullptr) return true;
    char text[512] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    if (length == 0) snprintf(text, sizeof text, "it cannot be loaded");
    KeepFirstLine(text);
    snprintf(error, capacity, "%s (error %lu)", text, static_cast<unsigned long>(code));
    return false;
}

void *FindLibraryFunction(const DynamicLibrary *library, const char *name) {
    if (library->handle == nullptr) return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library->handle), name));
}

void CloseDynamicLibrary(DynamicLibrary *library) {
    if (library->handle != nullptr) FreeLibrary(static_cast<HMODULE>(library->handle));
    library->handle = nullptr;
}
