// The host's file search (VFU): an ordered list of folders that the host sets
// with VFSetSearchFolders; VFFindFile answers the first folder holding the
// name. Names are relative: absolute names and ".." parts are refused, and a
// file whose real path (links resolved) lies outside the real path of the
// folder it was found in counts as missing, so a name can never reach
// outside the folders the host chose. Links that stay inside are followed.
// A file with more than one name (hard links) is found only when each of its
// names lies inside too (link_census.h). VFOpenFile answers the same search
// with the file already open, checked through its handle.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "file_handle.h"

// VFSetSearchFolders and VFOpenFile are declared in hostsvc.h. VFOpenFile
// makes its check on the file that was opened, so that a link swapped in
// after the check cannot lead the open elsewhere.

// The search itself, for the stand-in and its test doubles. Writes the path
// into path (capacity bytes) as folder/name, the form the caller opens, and
// returns it, or null.
const char *SearchFolders(const char *name, char *path, uint32_t capacity);
bool IsSafeRelativeName(const char *name);

// VFOpenFile's search, for the library's export and the test doubles.
FileHandle OpenInFolders(const char *name);

// Whether the open file, opened by path in folder, lies inside it and so
// do all its names: the real path is the open file's own (Linux: the
// kernel's path of the descriptor; Windows: the handle's final path), so a
// name swapped after the open changes nothing. Other POSIX systems resolve
// path again and accept it only if it still leads to the open file.
bool OpenedFileStaysInside(FileHandle file, const char *path, const char *folder);

// Where the copies of the folders come from: the C library's malloc and free
// unless a test sets others (null restores them), to make a copy fail.
struct FolderCopyMemory {
    void *(*allocate)(size_t size);
    void (*release)(void *block); // takes null
};
void UseFolderCopyMemory(const FolderCopyMemory *memory);
