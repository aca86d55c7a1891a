// The host's file search (VFU): an ordered list of folders that the host sets
// with VFSetSearchFolders; VFFindFile answers the first folder holding the
// name. Names are relative: absolute names and ".." parts are refused, and a
// file whose real path (links resolved) lies outside the real path of the
// folder it was found in counts as missing, so a name can never reach
// outside the folders the host chose. Links that stay inside are followed.
#pragma once

#include <stdint.h>

#include "driver/bindings/host_services.h"

#ifdef __cplusplus
extern "C" {
#endif

// Replaces the search folders (copied); count 0 clears them. 0 on success,
// 1 when the copies cannot be made (the old folders are kept).
HOSTSVC_API int32_t VFSetSearchFolders(const char *const *folders, int32_t count);

#ifdef __cplusplus
}
#endif

// The search itself, for the stand-in and its test doubles. Writes the path
// into path (capacity bytes) as folder/name, the form the caller opens, and
// returns it, or null.
const char *SearchFolders(const char *name, char *path, uint32_t capacity);
bool IsSafeRelativeName(const char *name);
