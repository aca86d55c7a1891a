// The keyword handlers of the font loader and the two number conversions
// they use: each handler takes its arguments from the shared word stream.
#include "bdf_parser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <string.h>

#include "bdf_tokenizer.h"
#include "driver/bindings/host_services.h"

namespace r3ddrv {

namespace {

// A glyph of 32768 bytes or more does not fit the signed 16-bit glyphBytes.
constexpr int64_t kGlyphBytesLimit = 32768;
// A wider cell does not fit the signed 16-bit width.
constexpr int32_t kWidthLimit = 32767;

// The value of a hex digit, an upper-case letter taken as its lower-case
// form; BadHexDigit for any other byte.
constexpr uint8_t BadHexDigit = 0xFF;

constexpr struct HexDigits {
    uint8_t of[256];
    constexpr HexDigits() : of() {
        for (int32_t c = 0; c < 256; ++c) {
            int32_t folded = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
            of[c] = folded >= '0' && folded <= '9'   ? uint8_t(folded - '0')
                    : folded >= 'a' && folded <= 'f' ? uint8_t(folded - 'a' + 10)
                                                     : BadHexDigit;
        }
    }
} kHexDigits;

uint8_t HexDigitValue(char c) { return kHexDigits.of[static_cast<uint8_t>(c)]; }

} // namespace

int32_t ParseHexByte(const char *characters) {
    int32_t result = 0;
    for (int32_t i = 0; i < 2 && characters[i] != '\0'; ++i) {
        uint8_t digit = HexDigitValue(characters[i]);
        if (digit == BadHexDigit) return -1;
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

namespace {

// What a byte is to a bitmap row: a hex digit's value, or one of these.
constexpr uint8_t RowBadDigit = 0x10; // belongs to the word but is no hex digit
constexpr uint8_t RowWordEnd = 0x20;  // a delimiter, or the zero byte after the text

constexpr struct RowBytes {
    uint8_t of[256];
    constexpr RowBytes() : of() {
        for (int32_t c = 0; c < 256; ++c)
            of[c] = kBdfCharClass.of[c] != BdfWordByte ? RowWordEnd
                    : kHexDigits.of[c] == BadHexDigit  ? RowBadDigit
                                                       : kHexDigits.of[c];
    }
} kRowBytes;

// Takes the next word from *position as one bitmap row and stores its bytes,
// in the same pass that finds the word's end: each digit pair as
// ParseHexByte reads it, a lone digit at the word's end as its value, bytes
// whose digits would start past the word's end as 0. The word is taken
// whole, split in place like every word. False when there is no word, or at
// a bad digit, with the bytes before it stored.
bool TakeRow(char **position, uint8_t *destination, uint32_t bytesPerRow) {
    char *p = *position;
    if (p == nullptr) return false;

    // The usual row: straight behind the last word, the digits the row needs
    // and a delimiter. Any other row is read from its start below, which
    // stores the same values in the bytes stored here.
    char *digits = p;
    uint32_t stored = 0;
    for (; stored < bytesPerRow; ++stored, digits += 2) {
        uint8_t high = kRowBytes.of[static_cast<uint8_t>(digits[0])];
        if (high > 0xF) break;
        uint8_t low = kRowBytes.of[static_cast<uint8_t>(digits[1])];
        if (low > 0xF) break;
        destination[stored] = static_cast<uint8_t>(high << 4 | low);
    }
    if (stored == bytesPerRow && kBdfCharClass.of[static_cast<uint8_t>(*digits)] == BdfDelimiter) {
        *digits = '\0';
        *position = digits + 1;
        return true;
    }

    while (kBdfCharClass.of[static_cast<uint8_t>(*p)] == BdfDelimiter)
        ++p;
    if (*p == '\0') {
        *position = p;
        return false;
    }

    bool good = true;
    uint32_t j = 0;
    for (; j < bytesPerRow; ++j) {
        uint8_t high = kRowBytes.of[static_cast<uint8_t>(p[0])];
        if (high > 0xF) {
            good = high == RowWordEnd;
            break;
        }
        uint8_t low = kRowBytes.of[static_cast<uint8_t>(p[1])];
        if (low > 0xF) {
            good = low == RowWordEnd;
            if (good) destination[j++] = high;
            ++p;
            break;
        }
        destination[j] = static_cast<uint8_t>(high << 4 | low);
        p += 2;
    }
    if (good) {
        for (; j < bytesPerRow; ++j)
            destination[j] = 0;
    }

    // Digits beyond those the row needs are ignored.
    while (kBdfCharClass.of[static_cast<uint8_t>(*p)] == BdfWordByte)
        ++p;
    if (*p != '\0') *p++ = '\0';
    *position = p;
    return good;
}

#if defined(__SSE2__)
// Rows of one byte come five at a time from the 16 bytes at text, which
// must all lie before the zero byte that ends the text: when the first 15
// are five rows in the usual form (two hex digits and a delimiter each),
// their bytes go to destination, one every rowBytes, each delimiter becomes
// a zero byte as TakeRow would make it, and the answer is true. Otherwise
// nothing is written.
bool TakeFiveShortRows(char *text, uint8_t *destination, int32_t rowBytes) {
    constexpr uint32_t kDigitPlaces = 0x36DB;     // places 0, 1, 3, 4, ... 13
    constexpr uint32_t kDelimiterPlaces = 0x4924; // places 2, 5, 8, 11, 14
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
    // Decimal digits on the bytes as they are; letters a..f on the bytes with
    // bit 5 set, which takes A..F with them and adds nothing else to a..f.
    __m128i fromZero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    __m128i isDecimal = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
    __m128i fromA = _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(5)), fromA);
    uint32_t digits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(isDecimal, isLetter)));
    __m128i isDelimiter = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    uint32_t delimiters = static_cast<uint32_t>(_mm_movemask_epi8(isDelimiter));
    if ((digits & kDigitPlaces) != kDigitPlaces ||
        (delimiters & kDelimiterPlaces) != kDelimiterPlaces)
        return false;

    __m128i values =
        _mm_or_si128(_mm_and_si128(isDecimal, fromZero),
                     _mm_andnot_si128(isDecimal, _mm_add_epi8(fromA, _mm_set1_epi8(10))));
    alignas(16) uint8_t value[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(value), values);
    for (int32_t k = 0; k < 5; ++k) {
        destination[k * rowBytes] = static_cast<uint8_t>(value[3 * k] << 4 | value[3 * k + 1]);
        text[3 * k + 2] = '\0';
    }
    return true;
}
#endif

} // namespace

int32_t OnBitmap(BdfParseState *state) {
    FontBlock *block = state->block;
    uint8_t *destination = GlyphArea(block) + block->glyphOffset[state->code];
    // The accepted box has a width of 1 or more: every row reads a byte.
    uint32_t bytesPerRow = static_cast<uint32_t>((block->width + 7) / 8);
    int32_t height = block->height;
    int32_t rowBytes = state->rowBytes;

    char *position = gBdfTokenPosition;
    int32_t row = 0;
    for (; row < height; ++row) {
#if defined(__SSE2__)
        if (bytesPerRow == 1 && height - row >= 5 && position != nullptr &&
            gBdfTextEnd - position >= 16 && TakeFiveShortRows(position, destination, rowBytes)) {
            position += 15;
            destination += 5 * rowBytes;
            row += 4; // and the loop's step: five rows
            continue;
        }
#endif
        // Rows of one byte (cells up to 8 wide) in the usual form, two digits
        // and a delimiter, take a path of their own; any other row is read
        // from its start by TakeRow, which stores the same byte.
        if (bytesPerRow == 1 && position != nullptr) {
            uint8_t high = kRowBytes.of[static_cast<uint8_t>(position[0])];
            if (high <= 0xF) {
                uint8_t low = kRowBytes.of[static_cast<uint8_t>(position[1])];
                if (low <= 0xF &&
                    kBdfCharClass.of[static_cast<uint8_t>(position[2])] == BdfDelimiter) {
                    *destination = static_cast<uint8_t>(high << 4 | low);
                    position[2] = '\0';
                    position += 3;
                    destination += rowBytes;
                    continue;
                }
            }
        }
        // A missing row, at the end of the text, counts as a bad one.
        if (!TakeRow(&position, destination, bytesPerRow)) break;
        destination += rowBytes;
    }
    gBdfTokenPosition = position;
    if (row == height) return ExpectEncoding;
    return row == 0 ? DropGlyph(state) : ExpectEncoding;
}

int32_t DropGlyph(BdfParseState *state) {
    --state->glyphCount;
    state->block->glyphOffset[state->code] = NoGlyph;
    return ExpectEncoding;
}

} // namespace r3ddrv
