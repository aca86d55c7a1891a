// The keyword handlers of the font loader and the two number conversions
// they use: each handler takes its arguments from the shared word stream.
#include "bdf_parser.h"

#include <string.h>

#include "bdf_tokenizer.h"
#include "../driver/bindings/host_services.h"

namespace {

// A glyph of 32768 bytes or more does not fit the signed 16-bit glyphBytes.
constexpr int64_t kGlyphBytesLimit = 32768;
// A wider cell does not fit the signed 16-bit width.
constexpr int32_t kWidthLimit = 32767;

int32_t HexDigitValue(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

int32_t ParseHexByte(const char *characters) {
    int32_t result = 0;
    for (int32_t i = 0; i < 2 && characters[i] != '\0'; ++i) {
        int32_t digit = HexDigitValue(characters[i]);
        if (digit < 0) return -1;
        result = (result * 16 + digit) & 0xFF;
    }
    return result;
}

int32_t DecimalValue(const char *text) {
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > INT32_MAX) magnitude = int64_t{INT32_MAX} + 1; // held, never wraps
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

int32_t OnFontBoundingBox(BdfParseState *state) {
    const char *widthToken = NextBdfToken();
    const char *heightToken = widthToken != nullptr ? NextBdfToken() : nullptr;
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

int32_t OnEncoding(BdfParseState *state) {
    const char *token = NextBdfToken();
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

int32_t OnBitmap(BdfParseState *state) {
    FontBlock *block = state->block;
    uint8_t *destination = GlyphArea(block) + block->glyphOffset[state->code];
    int32_t bytesPerRow = (block->width + 7) / 8;

    for (int32_t row = 0; row < block->height; ++row) {
        // A missing row, at the end of the text, counts as a bad one.
        const char *token = NextBdfToken();
        size_t length = token != nullptr ? strlen(token) : 0;
        for (int32_t j = 0; j < bytesPerRow; ++j) {
            size_t at = 2 * static_cast<size_t>(j);
            // Bytes whose digits would start past the word's end read 0.
            int32_t value = token == nullptr ? -1 : at >= length ? 0 : ParseHexByte(token + at);
            if (value < 0) return row == 0 ? DropGlyph(state) : ExpectEncoding;
            destination[j] = static_cast<uint8_t>(value);
        }
        destination += state->rowBytes;
    }
    return ExpectEncoding;
}

int32_t DropGlyph(BdfParseState *state) {
    --state->glyphCount;
    state->block->glyphOffset[state->code] = NoGlyph;
    return ExpectEncoding;
}
