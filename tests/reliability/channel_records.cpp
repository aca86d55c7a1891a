// Reading the channel's lists through the list service, as the driver does.
#include "channel_records.h"

#include <gtest/gtest.h>

#include "hostsvc.h"
#include "core/image_entries.h"
#include "overlay/font_table.h"

using namespace r3ddrv;

namespace {

// Takes the address of an entry's name field, not the name itself, so a null argument means no
// entry, while an entry whose name is null still counts as held.
Held HeldBy(const char *const *name) {
    if (name == nullptr) return Held::Absent;
    return *name != nullptr ? Held::Named : Held::Nameless;
}

// Compares addresses without reading through entry, so a pointer to a released entry can be
// tested. The walk's position is not held here, as VGNextListItem gets only the list.
bool IsEntryOf(KeyedList *list, const void *entry) {
    for (void *item = VGFirstListItem(list); item != nullptr; item = VGNextListItem(list))
        if (item == entry) return true;
    return false;
}

} // namespace

const char *NameOf(Held held) {
    switch (held) {
    case Held::Absent: return "absent";
    case Held::Named: return "named";
    case Held::Nameless: break;
    }
    return "nameless";
}

// The channel must be open, since its state is read unchecked.
Held FontIn(Channel *channel, int32_t id) {
    auto *entry = static_cast<FontEntry *>(VGFindListItem(&channel->state->fonts, id));
    return HeldBy(entry != nullptr ? &entry->name : nullptr);
}

Held ImageIn(Channel *channel, int32_t id) {
    auto *entry = static_cast<ImageEntry *>(VGFindListItem(&channel->state->images, id));
    return HeldBy(entry != nullptr ? &entry->name : nullptr);
}

Held TextureIn(Channel *channel, int32_t id) {
    auto *entry = static_cast<TextureEntry *>(VGFindListItem(&channel->state->textures, id));
    return HeldBy(entry != nullptr ? &entry->name : nullptr);
}

void ExpectNoDanglingReferences(Channel *channel) {
    ChannelState *state = channel->state;
    EXPECT_TRUE(state->selectedFont == nullptr || IsEntryOf(&state->fonts, state->selectedFont))
        << "selected font released";
    // The viewports are gathered before any is checked, so this walk has ended when IsEntryOf
    // starts its own.
    std::vector<Viewport *> viewports;
    for (void *item = VGFirstListItem(&state->viewports); item != nullptr;
         item = VGNextListItem(&state->viewports))
        viewports.push_back(static_cast<ViewportEntry *>(item)->viewport);
    for (Viewport *viewport : viewports) {
        // Every listed viewport must still have its state block here.
        const ImageEntry *bound = viewport->state->backgroundImage;
        EXPECT_TRUE(bound == nullptr || IsEntryOf(&state->images, bound))
            << "background bound to a released image";
    }
}

// Starts the list's walk afresh, so don't call it halfway through another walk of the same list.
int32_t EntriesOf(KeyedList *list) {
    int32_t count = 0;
    for (void *item = VGFirstListItem(list); item != nullptr; item = VGNextListItem(list))
        ++count;
    return count;
}
