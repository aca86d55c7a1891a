// The search over the folders the host set, and the containment check that
// keeps every answer inside them: a name is found only when the file it
// names, with every link resolved, lies inside the real path of the folder
// it was found in, and so does every other name (hard link) the file has.
// VFFindFile's search checks the name; the open search checks the file it
// opened, through its handle.
#include "file_search.h"
#include "hostsvc.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "link_census.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <limits.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr uint32_t kRealPathCapacity = 4096;
#else
constexpr uint32_t kRealPathCapacity = PATH_MAX; // what realpath writes at most
#endif

char **gFolders = nullptr;
int32_t gFolderCount = 0;

void *LibraryAllocate(size_t size) { return malloc(size); }
void LibraryRelease(void *block) { free(block); }
constexpr FolderCopyMemory kLibraryMemory = {LibraryAllocate, LibraryRelease};
FolderCopyMemory gCopyMemory = kLibraryMemory;
// The memory the folders in use came from, which may not be the one set now.
void (*gFoldersRelease)(void *) = LibraryRelease;

void ReleaseFolderCopies(char **folders, int32_t count, void (*release)(void *)) {
    for (int32_t i = 0; i < count; ++i)
        release(folders[i]);
    release(folders);
}

char *CopyFolder(const char *folder) {
    size_t length = strlen(folder);
    char *copy = static_cast<char *>(gCopyMemory.allocate(length + 1));
    if (copy != nullptr) memcpy(copy, folder, length + 1);
    return copy;
}

bool IsRegularFile(const char *path) {
    struct stat status;
    return stat(path, &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

#ifdef _WIN32
// The final path carries the "\\?\" form; the folder and the file must be
// compared in the same form, so it is taken back to the drive or share one.
void StripLongPathPrefix(char *path) {
    if (strncmp(path, "\\\\?\\UNC\\", 8) == 0) {
        memmove(path + 2, path + 8, strlen(path + 8) + 1); // keeps the leading "\\"
    } else if (strncmp(path, "\\\\?\\", 4) == 0) {
        memmove(path, path + 4, strlen(path + 4) + 1);
    }
}

// The final path of an existing file or folder, links and junctions
// resolved. Where the file system cannot say (the handle is refused), the
// full path, with "." and ".." resolved but links not.
bool RealPath(const char *path, char *real) {
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        DWORD length = GetFinalPathNameByHandleA(handle, real, kRealPathCapacity,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CloseHandle(handle);
        if (length > 0 && length < kRealPathCapacity) {
            StripLongPathPrefix(real);
            return true;
        }
    }
    DWORD length = GetFullPathNameA(path, kRealPathCapacity, real, nullptr);
    return length > 0 && length < kRealPathCapacity;
}

// The final path of the file an open handle names. Where the file system
// cannot say, the full path of the name it was opened by, as RealPath gives
// it: then, as for VFFindFile, links on the way are not resolved.
bool HandleRealPath(FileHandle file, const char *path, const FileIdentity &, char *real) {
    DWORD length =
        GetFinalPathNameByHandleA(reinterpret_cast<HANDLE>(file), real, kRealPathCapacity,
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length > 0 && length < kRealPathCapacity) {
        StripLongPathPrefix(real);
        return true;
    }
    length = GetFullPathNameA(path, kRealPathCapacity, real, nullptr);
    return length > 0 && length < kRealPathCapacity;
}

// Windows names ignore letter case.
bool SameCharacter(char a, char b) {
    if (IsSeparator(a) && IsSeparator(b)) return true;
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
    return a == b;
}
#else
bool RealPath(const char *path, char *real) { return realpath(path, real) != nullptr; }

// Whether the path names the file of that identity now.
bool NamesFile(const char *path, const FileIdentity &identity) {
    FileIdentity named;
    return IdentifyPath(path, &named) && named.device == identity.device &&
           named.file == identity.file;
}

// The real path of the file an open descriptor names. Linux tells it:
// /proc/self/fd/N is the path the kernel holds for the open file, whatever
// became of the name since. Elsewhere (and without /proc) the name is
// resolved again and must lead to the very file that is open, compared by
// device and file number: a name swapped since the open then fails the
// comparison, so the answer is refused, never the wrong file's. Both
// answers are checked that way: a file deleted or renamed since the open
// cannot be placed.
bool HandleRealPath(FileHandle file, const char *path, const FileIdentity &identity, char *real) {
#ifdef __linux__
    char link[32];
    snprintf(link, sizeof link, "/proc/self/fd/%d", static_cast<int>(file));
    ssize_t length = readlink(link, real, kRealPathCapacity - 1);
    if (length > 0 && static_cast<size_t>(length) < kRealPathCapacity - 1) {
        real[length] = '\0';
        if (real[0] == '/' && NamesFile(real, identity)) return true;
    }
#endif
    return realpath(path, real) != nullptr && NamesFile(real, identity);
}

bool SameCharacter(char a, char b) { return a == b; }
#endif

// Whether real lies below folder, comparing whole components: /data/fonts2
// is not inside /data/fonts. A folder that is a root ("/", "C:\") ends in a
// separator, which is not part of the comparison.
bool LiesInside(const char *real, const char *folder) {
    size_t length = strlen(folder);
    while (length > 0 && IsSeparator(folder[length - 1]))
        --length;
    for (size_t i = 0; i < length; ++i)
        if (!SameCharacter(real[i], folder[i])) return false;
    return IsSeparator(real[length]) && real[length + 1] != '\0';
}

// The file at real, of that identity, belongs to the folder at realFolder:
// it lies inside, and so does every other name it has.
bool BelongsTo(const char *real, const FileIdentity &identity, const char *realFolder) {
    return LiesInside(real, realFolder) && EveryLinkLiesWithin(realFolder, identity);
}

// The file at path, found in folder, stays inside it once every link on the
// way is resolved.
bool StaysInside(const char *path, const char *folder) {
    char realFolder[kRealPathCapacity], realFile[kRealPathCapacity];
    FileIdentity identity;
    return RealPath(folder, realFolder) && RealPath(path, realFile) &&
           IdentifyPath(path, &identity) && BelongsTo(realFile, identity, realFolder);
}

// folder/name into path, or false when it does not fit capacity. A folder
// that already ends in a separator ("/", "C:\\") gets no second one.
bool FormPath(const char *folder, const char *name, char *path, uint32_t capacity) {
    size_t folderLength = strlen(folder);
    size_t nameLength = strlen(name);
    bool separated = folderLength > 0 && IsSeparator(folder[folderLength - 1]);
    size_t stem = separated ? folderLength : folderLength + 1;
    if (stem + nameLength + 1 > capacity) return false;
    memcpy(path, folder, folderLength);
    path[folderLength] = '/';
    memcpy(path + stem, name, nameLength + 1);
    return true;
}

} // namespace

bool IsSafeRelativeName(const char *name) {
    if (name == nullptr || name[0] == '\0' || IsSeparator(name[0])) return false;
    if (name[1] == ':') return false; // a drive letter
    // Every part between separators must not be "..".
    const char *part = name;
    for (const char *p = name;; ++p) {
        if (*p == '\0' || IsSeparator(*p)) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') break;
            part = p + 1;
        }
    }
    return true;
}

const char *SearchFolders(const char *name, char *path, uint32_t capacity) {
    if (!IsSafeRelativeName(name) || path == nullptr) return nullptr;
    for (int32_t i = 0; i < gFolderCount; ++i) {
        // A folder whose path and the name do not fit is passed over.
        if (!FormPath(gFolders[i], name, path, capacity)) continue;
        // A link that leads out of the folder counts as no file at all, so
        // a later folder holding the name still answers.
        if (IsRegularFile(path) && StaysInside(path, gFolders[i])) return path;
    }
    return nullptr;
}

bool OpenedFileStaysInside(FileHandle file, const char *path, const char *folder) {
    char realFolder[kRealPathCapacity], realFile[kRealPathCapacity];
    FileIdentity identity;
    return RealPath(folder, realFolder) && IdentifyHandle(file, &identity) &&
           HandleRealPath(file, path, identity, realFile) &&
           BelongsTo(realFile, identity, realFolder);
}

FileHandle OpenInFolders(const char *name) {
    if (!IsSafeRelativeName(name)) return kNoFileHandle;
    char path[kRealPathCapacity];
    for (int32_t i = 0; i < gFolderCount; ++i) {
        if (!FormPath(gFolders[i], name, path, sizeof path)) continue;
        // The name is looked at first only so that nothing but a regular
        // file is opened (opening some devices acts on them); what decides
        // is the check of the file that was opened.
        if (!IsRegularFile(path)) continue;
        FileHandle file = OpenFileForReading(path);
        if (file == kNoFileHandle) continue;
        if (OpenedFileStaysInside(file, path, gFolders[i])) return file;
        CloseFileHandle(file);
    }
    return kNoFileHandle;
}

void UseFolderCopyMemory(const FolderCopyMemory *memory) {
    gCopyMemory = memory != nullptr ? *memory : kLibraryMemory;
}

extern "C" {

HOSTSVC_API int32_t VFSetSearchFolders(const char *const *folders, int32_t count) {
    if (count < 0) count = 0;
    // No list to copy from: nothing can be copied, and the old folders stay.
    if (count != 0 && folders == nullptr) return 1;
    char **copies = nullptr;
    if (count != 0) {
        copies = static_cast<char **>(gCopyMemory.allocate(sizeof(char *) * size_t(count)));
        if (copies == nullptr) return 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        copies[i] = CopyFolder(folders[i] != nullptr ? folders[i] : ".");
        if (copies[i] == nullptr) {
            ReleaseFolderCopies(copies, i, gCopyMemory.release);
            return 1;
        }
    }
    ReleaseFolderCopies(gFolders, gFolderCount, gFoldersRelease);
    gFolders = copies;
    gFolderCount = count;
    gFoldersRelease = gCopyMemory.release;
    return 0;
}

} // extern "C"
