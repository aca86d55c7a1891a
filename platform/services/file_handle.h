// Files opened for reading as handles that no C runtime owns (a file
// descriptor on POSIX, a Win32 HANDLE on Windows), so that a handle can pass
// between libraries built against different runtimes, and what file such a
// handle, or a name, denotes.
#pragma once

#include <stdint.h>
#include <stdio.h>

// A POSIX descriptor or a Win32 HANDLE, widened to a pointer's size.
typedef intptr_t FileHandle;
// What every call answers for no file: -1 is INVALID_HANDLE_VALUE on Windows
// and never a descriptor on POSIX.
inline constexpr FileHandle kNoFileHandle = -1;

// A regular file opened for reading, or kNoFileHandle when the name leads to
// no file, to something other than a regular file (a folder, a FIFO, a
// device), or to one that cannot be opened. Opening never waits: a FIFO
// swapped in for the file is opened without blocking and then refused.
FileHandle OpenFileForReading(const char *path);
void CloseFileHandle(FileHandle file); // kNoFileHandle is ignored

// A stream reading the handle, which it now owns (fclose closes both), or
// null with the handle closed. kNoFileHandle gives null.
FILE *OpenStreamOnHandle(FileHandle file);

// Which file a handle or a name denotes, and how many names (hard links) it
// has in its file system.
struct FileIdentity {
    uint64_t device;
    uint64_t file;
    uint64_t links;
};

bool IdentifyHandle(FileHandle file, FileIdentity *identity);
// The file a name leads to, links followed. Where the system cannot say how
// many names the file has (Windows, when no handle can be had), links is 1.
bool IdentifyPath(const char *path, FileIdentity *identity);
