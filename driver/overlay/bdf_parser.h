// The font loader's parse of a whole text (its state: bdf_parse_state.h).
#pragma once

#include "bdf_font.h"

namespace r3ddrv {

// Parses a zero-terminated font text in place; the block or null. The text
// stays the caller's.
FontBlock *ParseBdfText(char *text);

} // namespace r3ddrv
