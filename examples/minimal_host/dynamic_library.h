/* Loading a shared library at run time and finding a function in it:
 * LoadLibrary and GetProcAddress on Windows, dlopen and dlsym elsewhere. */
#ifndef MINIMAL_HOST_DYNAMIC_LIBRARY_H
#define MINIMAL_HOST_DYNAMIC_LIBRARY_H

#include <stddef.h>

typedef void (*LibraryFunction)(void);

/* The library's handle, or null with the system's reason in error. */
void *OpenLibrary(const char *path, char *error, size_t capacity);
/* Null when the library exports no such name. */
LibraryFunction FindLibraryFunction(void *library, const char *name);
void CloseLibrary(void *library);

#endif
