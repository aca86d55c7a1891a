// The reload rule over the image list and the texture list, and the two
// tables that describe them.
#include "reload_rule.h"

#include <string.h>

#include "image_attributes.h"
#include "release_id.h"
#include "hostsvc.h"
#include "core/ascii_names.h"
#include "core/state_access.h"

namespace r3ddrv {

namespace {

template <typename Entry> const char *NameOf(const void *entry) {
    return static_cast<const Entry *>(entry)->name;
}

// The entry takes over name, which ReleaseImageId later frees. A name already there would be
// overwritten without being freed, so the entry must be new.
template <typename Entry> void Identify(void *entry, int32_t id, char *name) {
    static_cast<Entry *>(entry)->id = id;
    static_cast<Entry *>(entry)->name = name;
}

void ApplyToImage(void *entry, const ImageAttributes *attributes) {
    ApplyImageAttributes(static_cast<ImageEntry *>(entry), attributes);
}

void ApplyToTexture(void *entry, const ImageAttributes *attributes) {
    ApplyTextureAttributes(static_cast<TextureEntry *>(entry), attributes);
}

// The table holds a pointer to member, so one constant table serves every channel.
KeyedList *ListOf(Channel *channel, const EntryList &list) {
    return &(StateOf(channel)->*list.list);
}

} // namespace

const EntryList kImageList = {
    .list = &ChannelState::images,
    .entryBytes = sizeof(ImageEntry),
    .nameOf = NameOf<ImageEntry>,
    .identify = Identify<ImageEntry>,
    .applyAttributes = ApplyToImage,
};

const EntryList kTextureList = {
    .list = &ChannelState::textures,
    .entryBytes = sizeof(TextureEntry),
    .nameOf = NameOf<TextureEntry>,
    .identify = Identify<TextureEntry>,
    .applyAttributes = ApplyToTexture,
};

void *StartEntryLoad(Channel *channel, int32_t id, const char **nameRef,
                     const ImageAttributes *attributes, const EntryList &list, int32_t *result) {
    // Only the load's own list is searched, so loading a texture under an image's id leaves the
    // image in place when the id has no texture yet.
    void *existing = VGFindListItem(ListOf(channel, list), id);
    if (existing != nullptr) {
        if (SameNameIgnoringCase(list.nameOf(existing), *nameRef)) {
            list.applyAttributes(existing, attributes);
            *result = ResultOk;
            return nullptr;
        }
        // Both lists lose the id before the new file is read, so a load that fails later does not
        // bring the old entry back. existing must not be used after this.
        ReleaseImageId(channel, id);
    }

    void *entry = VGCreateListItem(ListOf(channel, list), list.entryBytes, nullptr, id);
    if (entry == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    // This clears the id field too, which reads 0 until FinishEntryLoad writes it.
    memset(entry, 0, static_cast<size_t>(list.entryBytes));
    return entry;
}

int32_t ReadNewEntry(Channel *channel, int32_t id, const char **nameRef, ImageDesc *image,
                     VGRowCallback storeRow, const EntryList &list) {
    int32_t loaded = VGLoadImage(channel, nameRef, image, storeRow);
    if (loaded != 0) DropNewEntry(channel, id, list);
    return loaded;
}

// Only the entry itself is freed, which is enough for its name because FinishEntryLoad has not set
// one yet. LoadTextureEntry also comes here when resampling or texture creation fails, and frees
// its decoded pixels itself.
void DropNewEntry(Channel *channel, int32_t id, const EntryList &list) {
    MMfree(VGDeleteListItem(ListOf(channel, list), id));
}

void FinishEntryLoad(void *entry, int32_t id, const char **nameRef,
                     const ImageAttributes *attributes, const EntryList &list) {
    list.identify(entry, id, MMstrdup(*nameRef));
    list.applyAttributes(entry, attributes);
}

} // namespace r3ddrv
