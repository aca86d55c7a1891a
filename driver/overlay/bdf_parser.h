// The inside of the font loader: its parse state, the keyword handlers and
// the conversions they use. One parse state serves the whole driver.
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

// Each takes its words from the shared stream and returns the next state.
int32_t OnFontBoundingBox(BdfParseState *state);
int32_t OnEncoding(BdfParseState *state);
int32_t OnBitmap(BdfParseState *state);
int32_t DropGlyph(BdfParseState *state);

// Two hex digits (fewer at the end of the text) as a byte; -1 for a bad digit.
int32_t ParseHexByte(const char *characters);
// An optional sign and the digits after it at the start of the text, held
// at the int32_t limits; 0 when the text does not start so.
int32_t DecimalValue(const char *text);

// Parses a zero-terminated font text in place; the block or null. The text
// stays the caller's.
FontBlock *ParseBdfText(char *text);

} // namespace r3ddrv
