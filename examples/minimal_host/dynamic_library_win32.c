/* Library loading with LoadLibraryEx. A path with a folder in it is made
 * absolute and loaded with the altered search order, so that the libraries
 * the driver imports by name (3dr32.dll, hostsvc.dll) are found beside it. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "dynamic_library.h"

void *OpenLibrary(const char *path, char *error, size_t capacity) {
    char fullPath[MAX_PATH];
    const char *name = path;
    DWORD flags = 0;
    UINT previousMode;
    HMODULE module;
    DWORD code;
    if (strchr(path, '/') != NULL || strchr(path, '\\') != NULL) {
        DWORD length = GetFullPathNameA(path, sizeof fullPath, fullPath, NULL);
        if (length > 0 && length < sizeof fullPath) name = fullPath;
        flags = LOAD_WITH_ALTERED_SEARCH_PATH;
    }
    /* A broken file must give an error code, never a message box. */
    previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module = LoadLibraryExA(name, NULL, flags);
    code = module == NULL ? GetLastError() : 0;
    SetErrorMode(previousMode);
    if (module == NULL) {
        char text[256] = "";
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      NULL, code, 0, text, sizeof text, NULL);
        /* The system's text ends in a line break. */
        while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
            text[--length] = '\0';
        snprintf(error, capacity, "%s (LoadLibrary error %lu)",
                 length > 0 ? text : "it cannot be loaded", (unsigned long)code);
    }
    return (void *)module;
}

LibraryFunction FindLibraryFunction(void *library, const char *name) {
    /* FARPROC and LibraryFunction both stand for any function; the cast
     * through the latter is the one GCC accepts without a warning. */
    return (LibraryFunction)(void (*)(void))GetProcAddress((HMODULE)library, name);
}

void CloseLibrary(void *library) {
    if (library != NULL) FreeLibrary((HMODULE)library);
}
