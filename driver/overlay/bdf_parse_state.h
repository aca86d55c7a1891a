// The font loader's parse state between keywords and the states that choose
// which keywords it acts on. One parse state serves the whole driver; the
// keyword handlers, their table and the parse of a whole text all read it.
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

} // namespace r3ddrv
