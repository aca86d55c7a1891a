/* The folder the running program lies in, where the host looks for the
 * driver and its assets unless told otherwise. */
#ifndef MINIMAL_HOST_PROGRAM_FOLDER_H
#define MINIMAL_HOST_PROGRAM_FOLDER_H

#include <stddef.h>

/* Writes the folder, without a trailing separator, into folder; 0 when it
 * cannot be found or does not fit. */
int FindProgramFolder(char *folder, size_t capacity);

/* The separator between a folder and a name on this system. */
#ifdef _WIN32
#define PATH_SEPARATOR "\\"
#else
#define PATH_SEPARATOR "/"
#endif

#endif
