// The search over the folders the host set.
#include "file_search.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace {

constexpr uint32_t kMaxPath = 4096;
char **gFolders = nullptr;
int32_t gFolderCount = 0;

void ReleaseFolders() {
    for (int32_t i = 0; i < gFolderCount; ++i) free(gFolders[i]);
    free(gFolders);
    gFolders = nullptr;
    gFolderCount = 0;
}

bool IsRegularFile(const char *path) {
    struct stat status;
    return stat(path, &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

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
        int written = snprintf(path, capacity, "%s/%s", gFolders[i], name);
        if (written < 0 || static_cast<uint32_t>(written) >= capacity) continue;
        if (IsRegularFile(path)) return path;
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
            for (int32_t j = 0; j < i; ++j) free(copies[j]);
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
