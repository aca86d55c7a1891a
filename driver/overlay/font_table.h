// The channel's font table and text drawing.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

struct FontBlock;

struct FontEntry {
    FontBlock *block; // owned, MMfree
    char *name;       // the host's file name, MMstrdup copy
};

int32_t LoadFont(Channel *channel, int32_t id, const char *name);
int32_t SelectFont(Channel *channel, int32_t id);
int32_t SetTextColours(Channel *channel, const ColourRGB *text, const ColourRGB *background);
int32_t SetTextTransparent(Channel *channel, int32_t flag);
int32_t DrawString(Channel *channel, const Point2 *position, const char *text);

// Releases what a font entry owns (its block and name), not the entry itself.
void ReleaseFontEntry(FontEntry *entry);

} // namespace r3ddrv
