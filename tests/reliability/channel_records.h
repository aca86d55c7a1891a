// What a channel holds, read from the driver's records, for the checks of the
// reliability tests: whether an id names a font, image or texture and whether
// its name was copied, and that no reference of the channel points at a
// released entry.
#pragma once

#include <stdint.h>

#include "r3ddrv.h"

enum class Held { Absent, Named, Nameless };
const char *NameOf(Held held);

Held FontIn(Channel *channel, int32_t id);
Held ImageIn(Channel *channel, int32_t id);
Held TextureIn(Channel *channel, int32_t id);

// The selected font is an entry of the font table (or none), and every
// viewport's bound background image is an entry of the image list (or none).
void ExpectNoDanglingReferences(Channel *channel);

// Counts the entries of a list with the list service's walk.
int32_t EntriesOf(KeyedList *list);
