/* The program's folder from /proc/self/exe, which names the program itself
 * whatever the working folder or the name it was started by. */
#define _POSIX_C_SOURCE 200112L

#include <string.h>
#include <unistd.h>

#include "program_folder.h"

int FindProgramFolder(char *folder, size_t capacity) {
    ssize_t length;
    char *slash;
    if (capacity < 2) return 0;
    length = readlink("/proc/self/exe", folder, capacity - 1);
    if (length <= 0 || (size_t)length >= capacity - 1) return 0;
    folder[length] = '\0';
    slash = strrchr(folder, '/');
    if (slash == NULL) return 0;
    if (slash == folder)
        slash[1] = '\0';
    else
        *slash = '\0';
    return 1;
}
