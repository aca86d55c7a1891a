// The bounded walk that counts a multiply-linked file's names inside a
// folder's tree: entries are examined without following links (a symbolic
// link is not one of the file's names), and folders on another device are
// not entered (no name of the file can be there). The whole tree is walked
// even once every name is found, so that the answer for a tree past the
// limits does not hang on the order a folder lists its entries in.
#include "link_census.h"

#ifndef _WIN32

#include <dirent.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>

namespace {

struct Census {
    FileIdentity file;
    uint64_t found = 0;
    uint32_t entries = 0;
    bool tooLarge = false;
    char path[PATH_MAX] = {};
};

// Walks the folder at census.path (length bytes long), restoring it after.
void CountNames(Census &census, size_t length, uint32_t depth) {
    if (depth > kLinkCensusDepthLimit) {
        census.tooLarge = true;
        return;
    }
    DIR *folder = opendir(census.path);
    if (folder == nullptr) return; // its names stay uncounted
    // The root "/" already ends in its separator.
    size_t stem = length > 0 && census.path[length - 1] == '/' ? length : length + 1;
    while (const dirent *entry = readdir(folder)) {
        const char *name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        if (++census.entries > kLinkCensusEntryLimit) {
            census.tooLarge = true;
            break;
        }
        size_t nameLength = strlen(name);
        if (stem + nameLength + 1 > sizeof census.path) continue; // cannot be named: uncounted
        census.path[length] = '/';
        memcpy(census.path + stem, name, nameLength + 1);
        struct stat status;
        if (lstat(census.path, &status) == 0) {
            if (S_ISREG(status.st_mode) &&
                static_cast<uint64_t>(status.st_dev) == census.file.device &&
                static_cast<uint64_t>(status.st_ino) == census.file.file) {
                ++census.found;
            } else if (S_ISDIR(status.st_mode) &&
                       static_cast<uint64_t>(status.st_dev) == census.file.device) {
                CountNames(census, stem + nameLength, depth + 1);
            }
        }
        census.path[length] = '\0';
        if (census.tooLarge) break;
    }
    closedir(folder);
}

} // namespace

bool EveryLinkLiesWithin(const char *folder, const FileIdentity &identity) {
    if (identity.links <= 1) return true;
    size_t length = strlen(folder);
    if (length + 1 > PATH_MAX) return false;
    Census census;
    census.file = identity;
    memcpy(census.path, folder, length + 1);
    CountNames(census, length, 0);
    return !census.tooLarge && census.found >= identity.links;
}

#else

bool EveryLinkLiesWithin(const char *, const FileIdentity &identity) { return identity.links <= 1; }

#endif
