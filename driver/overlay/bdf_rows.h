// The glyph-row readers of the font loader: the hex digit rows that follow a
// BITMAP keyword, read into a glyph's slot of the block.
//
// Every reader with a fast path has its reference beside it, a plain reader
// of the same rows that is in every build: the fast path must store the
// same bytes, zero the same delimiters and move the position as far as its
// reference does (tests/driver/overlay/bdf_fast_paths_test.cpp).
#pragma once

#include <stdint.h>

#include "bdf_tokenizer.h"

namespace r3ddrv {

// Reads up to height rows of bytesPerRow bytes from the stream into
// destination, one row every rowBytes bytes; the number of rows read, fewer
// than height at a bad row or at the end of the text. Rows of one byte go
// through the two fast paths below where their form allows.
int32_t ReadGlyphRows(BdfWords *words, uint8_t *destination, uint32_t bytesPerRow, int32_t height,
                      int32_t rowBytes);
// Its reference: every row through TakeRowPlain.
int32_t ReadGlyphRowsPlain(BdfWords *words, uint8_t *destination, uint32_t bytesPerRow,
                           int32_t height, int32_t rowBytes);

// Takes the next word from *position as one bitmap row and stores its
// bytes: each digit pair as ParseHexByte reads it, a lone digit at the
// word's end as its value, bytes whose digits would start past the word's
// end as 0. The word is taken whole, split in place like every word. False
// when there is no word, or at a bad digit, with the bytes before it stored.
// TakeRow first tries the usual row (the digits the row needs, then a
// delimiter, straight at *position); TakeRowPlain reads every row from the
// word's start in one pass and is its reference.
bool TakeRow(char **position, uint8_t *destination, uint32_t bytesPerRow);
bool TakeRowPlain(char **position, uint8_t *destination, uint32_t bytesPerRow);

// A row of one byte in the usual form straight at *position, two hex digits
// and a delimiter: stores the byte, makes the delimiter a zero byte, moves
// *position behind it and answers true, as TakeRowPlain would for it.
// Otherwise false, and nothing is written.
bool TakeShortRow(char **position, uint8_t *destination);

// Five rows of one byte from the 16 bytes at text, which must all lie before
// the zero byte that ends the text: when the first 15 are five rows in the
// usual form, their bytes go to destination, one every rowBytes, each
// delimiter becomes a zero byte as TakeRowPlain would make it, and the
// answer is true; the rows then end 15 bytes on. Otherwise nothing is
// written. TakeFiveShortRows decides all 16 places at once with SSE2, which
// every target has; TakeFiveShortRowsPlain takes the places one by one and
// is its reference.
bool TakeFiveShortRows(char *text, uint8_t *destination, int32_t rowBytes);
bool TakeFiveShortRowsPlain(char *text, uint8_t *destination, int32_t rowBytes);

} // namespace r3ddrv
