// The search over the folders the host set, and the containment check that
// keeps every answer inside them: a name is found only when the file it
// names, with every link resolved, lies inside the real path of the folder
// it was found in.
#include "file_search.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <limits.h>
#endif

namespace {

#ifdef _WIN32
constexpr uint32_t kRealPathCapacity = 4096;
#else
constexpr uint32_t kRealPathCapacity = PATH_MAX; // what realpath writes at most
#endif

char **gFolders = nullptr;
int32_t gFolderCount = 0;

void ReleaseFolders() {
    for (int32_t i = 0; i < gFolderCount; ++i)
        free(gFolders[i]);
    free(gFolders);
    gFolders = nullptr;
    gFolderCount = 0;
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

// Windows names ignore letter case.
bool SameCharacter(char a, char b) {
    if (IsSeparator(a) && IsSeparator(b)) return true;
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
    return a == b;
}
#else
bool RealPath(const char *path, char *real) { return realpath(path, real) != nullptr; }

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

// The file at path, found in folder, stays inside it once every link on the
// way is resolved.
bool StaysInside(const char *path, const char *folder) {
    char realFolder[kRealPathCapacity], realFile[kRealPathCapacity];
    return RealPath(folder, realFolder) && RealPath(path, realFile) &&
           LiesInside(realFile, realFolder);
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
    if (!IsSafeRelativeName(name)) return nullptr;
    for (int32_t i = 0; i < gFolderCount; ++i) {
        // folder "/" name and its terminator, or nothing when that does not fit.
        size_t folderLength = strlen(gFolders[i]);
        size_t nameLength = strlen(name);
        if (folderLength + nameLength + 2 > capacity) continue;
        memcpy(path, gFolders[i], folderLength);
        path[folderLength] = '/';
        memcpy(path + folderLength + 1, name, nameLength + 1);
        // A link that leads out of the folder counts as no file at all, so
        // a later folder holding the name still answers.
        if (IsRegularFile(path) && StaysInside(path, gFolders[i])) return path;
    }
    return nullptr;
}

extern "C" {

HOSTSVC_API int32_t VFSetSearchFolders(const char *const *folders, int32_t count) {
    if (count < 0) count = 0;
    char **copies = count == 0 ? nullptr : static_cast<char **>(calloc(count, sizeof(char *)));
    if (count != 0 && copies == nullptr) return 1;
    for (int32_t i = 0; i < count; ++i) {
        copies[i] = strdup(folders[i] != nullptr ? folders[i] : ".");
        if (copies[i] == nullptr) {
            for (int32_t j = 0; j < i; ++j)
                free(copies[j]);
            free(copies);
            return 1;
        }
    }
    ReleaseFolders();
    gFolders = copies;
    gFolderCount = count;
    return 0;
}

} // extern "C"
