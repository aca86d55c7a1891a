// Whether every hard link of a file lies inside a folder's tree. A path
// check cannot tell a hard link from the file's first name: a link made
// inside a search folder to a file elsewhere has a real path inside. Where
// the file has more than one name, its names are counted by a bounded walk
// of the folder's tree instead.
#pragma once

#include <stdint.h>

#include "file_handle.h"

// The walk gives up, and the file counts as not inside, past this many
// directory entries or this many folder levels.
inline constexpr uint32_t kLinkCensusEntryLimit = 4096;
inline constexpr uint32_t kLinkCensusDepthLimit = 32;

// True for a file of one name; for more, true only when the walk of folder
// (a real path, links resolved) finds as many entries naming the same file
// and the whole tree lies within the limits. Windows: a file of more than one name is never inside
// (listing its names is not done).
bool EveryLinkLiesWithin(const char *folder, const FileIdentity &identity);
