// The keyword handlers of the font loader: each takes its arguments from the
// load's word stream and builds the FontBlock from them.
#include "bdf_handlers.h"

#include <string.h>

#include "bdf_numbers.h"
#include "bdf_rows.h"
#include "hostsvc.h"

namespace r3ddrv {

namespace {

// A glyph of 32768 bytes or more does not fit the signed 16-bit glyphBytes.
constexpr int64_t kGlyphBytesLimit = 32768;
// A wider cell does not fit the signed 16-bit width.
constexpr int32_t kWidthLimit = 32767;

} // namespace

int32_t OnFontBoundingBox(BdfParseState *state, BdfWords *words) {
    const char *widthToken = NextBdfToken(words);
    const char *heightToken = widthToken != nullptr ? NextBdfToken(words) : nullptr;
    // A file that ends inside the box has nothing more to give.
    if (heightToken == nullptr) return StopParse;
    int32_t width = DecimalValue(widthToken);
    int32_t height = DecimalValue(heightToken);

    // A box that no glyph byte could be stored in, or whose width the block
    // cannot hold, is passed over like an empty one.
    if (width <= 0 || height <= 0 || width > kWidthLimit) return ExpectBoundingBox;

    int32_t rowBytes = RowBytesFor(width);
    int64_t glyphBytes = int64_t{rowBytes} * height;
    if (glyphBytes >= kGlyphBytesLimit) return StopParse;

    FontBlock *block = static_cast<FontBlock *>(MMmalloc(FontBlockBytes(int32_t(glyphBytes))));
    if (block == nullptr) return StopParse;

    state->rowBytes = rowBytes;
    state->block = block;
    for (uint16_t &offset : block->glyphOffset)
        offset = NoGlyph;
    block->width = static_cast<int16_t>(width);
    block->height = static_cast<int16_t>(height);
    block->glyphBytes = static_cast<int16_t>(glyphBytes);
    return ExpectEncoding;
}

int32_t OnEncoding(BdfParseState *state, BdfWords *words) {
    const char *token = NextBdfToken(words);
    if (token == nullptr) return StopParse;
    int32_t code = DecimalValue(token);
    if (code < 0 || code > 255) return ExpectEncoding;

    FontBlock *block = state->block;
    uint32_t glyphBytes = static_cast<uint16_t>(block->glyphBytes);
    uint32_t offset = static_cast<uint32_t>(code) * glyphBytes;
    // Past 65535 a 16-bit offset would wrap onto the glyph of a lower code;
    // such a code is passed over instead, so that no glyph spoils another.
    if (offset > 0xFFFFu) return ExpectEncoding;

    state->code = code;
    if (block->glyphOffset[code] == NoGlyph) {
        block->glyphOffset[code] = static_cast<uint16_t>(offset);
        ++state->glyphCount;
    }
    memset(GlyphArea(block) + block->glyphOffset[code], 0, glyphBytes);
    return ExpectBitmap;
}

int32_t OnBitmap(BdfParseState *state, BdfWords *words) {
    FontBlock *block = state->block;
    uint8_t *destination = GlyphArea(block) + block->glyphOffset[state->code];
    // The accepted box has a width of 1 or more: every row reads a byte.
    uint32_t bytesPerRow = static_cast<uint32_t>((block->width + 7) / 8);
    int32_t height = block->height;
    int32_t rows = ReadGlyphRows(words, destination, bytesPerRow, height, state->rowBytes);
    if (rows == height) return ExpectEncoding;
    // Without a good first row the code has no glyph; later rows keep theirs.
    return rows == 0 ? DropGlyph(state, words) : ExpectEncoding;
}

int32_t DropGlyph(BdfParseState *state, BdfWords *) {
    --state->glyphCount;
    state->block->glyphOffset[state->code] = NoGlyph;
    return ExpectEncoding;
}

} // namespace r3ddrv
