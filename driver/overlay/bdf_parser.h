// The font loader's parse: its state between keywords, the states that
// choose which keywords it acts on, and the parse of a whole text. One parse
// state serves the whole driver; the word stream is each load's own.
#pragma once

#include <stdint.h>

#include "bdf_font.h"

namespace r3ddrv {

struct BdfParseState {
    int32_t code;       // the character code of the glyph being read
    int32_t glyphCount; // how many codes have a glyph at this moment
    int32_t rowBytes;   // from the accepted bounding box
    FontBlock *block;   // the block under construction, or null
};

enum BdfState : int32_t {
    ExpectBoundingBox = 0,
    ExpectEncoding = 1,
    ExpectBitmap = 2,
    StopParse = 3,
};

// Parses a zero-terminated font text in place; the block or null. The text
// stays the caller's.
FontBlock *ParseBdfText(char *text);

} // namespace r3ddrv
