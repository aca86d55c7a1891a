// The reload rule both loads behind LoadImage follow, each against its own
// list, described to it by a table of what differs between the two lists.
// A load under an id whose entry in the list has the same name (ASCII case
// aside) only takes the new attributes. A load with any other name first
// releases whatever the id holds in both lists, then reads the file into a
// new entry of the list; a failed read drops that entry again, and the list
// then holds nothing under the id.
#pragma once

#include "hostsvc.h"
#include "core/image_entries.h"

namespace r3ddrv {

// One of the two lists: where it lies in the channel's state, the size of
// its entries, and how an entry gives its name, takes its id and name, and
// takes attributes.
struct EntryList {
    KeyedList ChannelState::*list;
    int32_t entryBytes;
    const char *(*nameOf)(const void *entry);
    void (*identify)(void *entry, int32_t id, char *name);
    void (*applyAttributes)(void *entry, const ImageAttributes *attributes);
};

extern const EntryList kImageList;   // ImageEntry
extern const EntryList kTextureList; // TextureEntry

// The start of a load of *nameRef under id. Null when the load is over
// already, with *result its answer: ResultOk when the id's entry had the same
// name and took the attributes, ResultNoMemory when no new entry could be
// made. Otherwise the new, all-zero entry under id for the read to fill.
void *StartEntryLoad(Channel *channel, int32_t id, const char **nameRef,
                     const ImageAttributes *attributes, const EntryList &list, int32_t *result);

// The host's loader reading *nameRef into image through storeRow: 0, or the
// loader's code unchanged after the new entry was dropped.
int32_t ReadNewEntry(Channel *channel, int32_t id, const char **nameRef, ImageDesc *image,
                     VGRowCallback storeRow, const EntryList &list);

// The new entry leaves the list again.
void DropNewEntry(Channel *channel, int32_t id, const EntryList &list);

// A load that succeeded: the entry takes the id, a copy of the name and the
// attributes. A failed copy leaves the entry without a name: it stays usable
// and the next load under the id reads the file again.
void FinishEntryLoad(void *entry, int32_t id, const char **nameRef,
                     const ImageAttributes *attributes, const EntryList &list);

} // namespace r3ddrv
