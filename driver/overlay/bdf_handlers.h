// The keyword handlers of the font loader: what the parse does at each of
// the four keywords it acts on.
#pragma once

#include <stdint.h>

#include "bdf_parse_state.h"
#include "bdf_tokenizer.h"

namespace r3ddrv {

// Each takes its words from the load's stream and returns the next state.
int32_t OnFontBoundingBox(BdfParseState *state, BdfWords *words);
int32_t OnEncoding(BdfParseState *state, BdfWords *words);
int32_t OnBitmap(BdfParseState *state, BdfWords *words);
int32_t DropGlyph(BdfParseState *state, BdfWords *words);

} // namespace r3ddrv
