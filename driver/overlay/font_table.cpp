// The channel's font table: fonts loaded by id from BDF files found by the
// host's file search, and the selection that DrawString uses.
#include "font_table.h"

#include "bdf_font.h"
#include "hostsvc.h"
#include "core/ascii_names.h"
#include "core/state_access.h"

namespace r3ddrv {

namespace {

// Takes the id out of the table and releases its entry whole. A selection
// of that entry goes with it, so that nothing draws from released memory.
void RemoveFont(ChannelState *state, int32_t id) {
    FontEntry *entry = static_cast<FontEntry *>(VGDeleteListItem(&state->fonts, id));
    if (entry == nullptr) return;
    if (state->selectedFont == entry) state->selectedFont = nullptr;
    ReleaseFontEntry(entry);
    MMfree(entry);
}

} // namespace

void ReleaseFontEntry(FontEntry *entry) {
    if (entry->block != nullptr) MMfree(entry->block);
    if (entry->name != nullptr) MMfree(entry->name);
    entry->block = nullptr;
    entry->name = nullptr;
}

int32_t LoadFont(Channel *channel, int32_t id, const char *name) {
    ChannelState *state = StateOf(channel);
    if (name == nullptr) {
        RemoveFont(state, id);
        return ResultOk;
    }

    FontEntry *entry = static_cast<FontEntry *>(VGFindListItem(&state->fonts, id));
    if (entry != nullptr) {
        // An entry whose name could not be copied never matches: it is read again.
        if (SameNameIgnoringCase(entry->name, name)) return ResultOk;
        // The old font goes before the new file is looked for.
        ReleaseFontEntry(entry);
    } else {
        entry = static_cast<FontEntry *>(
            VGCreateListItem(&state->fonts, static_cast<int32_t>(sizeof(FontEntry)), nullptr, id));
        if (entry == nullptr) return ResultNoMemory;
        entry->block = nullptr;
        entry->name = nullptr;
    }

    const char *path = VFFindFile(name);
    FontBlock *block = path != nullptr ? LoadBdfFont(path) : nullptr;
    if (block == nullptr) {
        RemoveFont(state, id);
        return ResultFileFailure;
    }
    entry->block = block;
    entry->name = MMstrdup(name);
    return ResultOk;
}

int32_t SelectFont(Channel *channel, int32_t id) {
    ChannelState *state = StateOf(channel);
    state->selectedFont = static_cast<FontEntry *>(VGFindListItem(&state->fonts, id));
    return state->selectedFont != nullptr ? 1 : 0;
}

} // namespace r3ddrv
