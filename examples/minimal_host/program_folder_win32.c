/* The program's folder from GetModuleFileName of the program itself. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string.h>

#include "program_folder.h"

/* Asks for the program's full path and cuts it at the last separator, using the caller's buffer
   for both steps. */
int FindProgramFolder(char *folder, size_t capacity) {
    const DWORD size = capacity < 32768 ? (DWORD)capacity : 32768;
    DWORD length;
    char *separator;
    if (size < 2) return 0;
    length = GetModuleFileNameA(NULL, folder, size);
    /* A path that does not fit is cut short and reported as the full size, hence the >= test. */
    if (length == 0 || length >= size) return 0;
    separator = strrchr(folder, '\\');
    if (separator == NULL) separator = strrchr(folder, '/');
    if (separator == NULL) return 0;
    *separator = '\0';
    return 1;
}
