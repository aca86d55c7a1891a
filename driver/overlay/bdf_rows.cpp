// The glyph-row readers of the font loader, each fast path beside the plain
// reader that is its reference.
#include "bdf_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bdf_numbers.h"

namespace r3ddrv {

namespace {

// What a byte is to a bitmap row: a hex digit's value, or one of these.
constexpr uint8_t RowBadDigit = 0x10; // belongs to the word but is no hex digit
constexpr uint8_t RowWordEnd = 0x20;  // a delimiter, or the zero byte after the text

struct RowByteKinds {
    uint8_t of[256]; // indexed by the byte
};

constexpr RowByteKinds MakeRowByteKinds() {
    RowByteKinds kinds{};
    for (int32_t c = 0; c < 256; ++c)
        kinds.of[c] = kBdfCharClass.of[c] != BdfWordByte ? RowWordEnd
                      : kHexDigits.of[c] == BadHexDigit  ? RowBadDigit
                                                         : kHexDigits.of[c];
    return kinds;
}

constexpr RowByteKinds kRowBytes = MakeRowByteKinds();

inline uint8_t RowByteKind(char c) { return kRowBytes.of[static_cast<uint8_t>(c)]; }
inline bool IsDelimiter(char c) {
    return kBdfCharClass.of[static_cast<uint8_t>(c)] == BdfDelimiter;
}

} // namespace

bool TakeRowPlain(char **position, uint8_t *destination, uint32_t bytesPerRow) {
    char *p = *position;
    while (IsDelimiter(*p))
        ++p;
    if (*p == '\0') {
        *position = p;
        return false;
    }

    bool good = true;
    uint32_t j = 0;
    for (; j < bytesPerRow; ++j) {
        uint8_t high = RowByteKind(p[0]);
        if (high > 0xF) {
            good = high == RowWordEnd;
            break;
        }
        uint8_t low = RowByteKind(p[1]);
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

bool TakeRow(char **position, uint8_t *destination, uint32_t bytesPerRow) {
    // The usual row: straight behind the last word, the digits the row needs
    // and a delimiter. Any other row is read from its start by TakeRowPlain,
    // which stores the same values in the bytes stored here.
    char *digits = *position;
    uint32_t stored = 0;
    for (; stored < bytesPerRow; ++stored, digits += 2) {
        uint8_t high = RowByteKind(digits[0]);
        if (high > 0xF) break;
        uint8_t low = RowByteKind(digits[1]);
        if (low > 0xF) break;
        destination[stored] = static_cast<uint8_t>(high << 4 | low);
    }
    if (stored == bytesPerRow && IsDelimiter(*digits)) {
        *digits = '\0';
        *position = digits + 1;
        return true;
    }
    return TakeRowPlain(position, destination, bytesPerRow);
}

bool TakeShortRow(char **position, uint8_t *destination) {
    char *p = *position;
    uint8_t high = RowByteKind(p[0]);
    if (high > 0xF) return false;
    uint8_t low = RowByteKind(p[1]);
    if (low > 0xF || !IsDelimiter(p[2])) return false;
    *destination = static_cast<uint8_t>(high << 4 | low);
    p[2] = '\0';
    *position = p + 3;
    return true;
}

bool TakeFiveShortRowsPlain(char *text, uint8_t *destination, int32_t rowBytes) {
    for (int32_t k = 0; k < 5; ++k) {
        const char *row = text + 3 * k;
        if (RowByteKind(row[0]) > 0xF || RowByteKind(row[1]) > 0xF || !IsDelimiter(row[2]))
            return false;
    }
    for (int32_t k = 0; k < 5; ++k) {
        char *row = text + 3 * k;
        destination[k * rowBytes] =
            static_cast<uint8_t>(RowByteKind(row[0]) << 4 | RowByteKind(row[1]));
        row[2] = '\0';
    }
    return true;
}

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

// The readers it calls are folded into the loop (flatten), as if they were
// written inside it: the position and destination then stay in registers
// from row to row, and a row of the usual form costs no call.
[[gnu::flatten]] int32_t ReadGlyphRows(BdfWords *words, uint8_t *destination, uint32_t bytesPerRow,
                                       int32_t height, int32_t rowBytes) {
    char *position = words->position;
    char *const end = words->end;
    int32_t row = 0;
    for (; row < height; ++row) {
        if (bytesPerRow == 1 && height - row >= 5 && end - position >= 16 &&
            TakeFiveShortRows(position, destination, rowBytes)) {
            position += 15;
            destination += 5 * rowBytes;
            row += 4; // and the loop's step: five rows
            continue;
        }
        // Rows of one byte (cells up to 8 wide) in the usual form take a path
        // of their own; any other row is read from its start by TakeRow,
        // which stores the same byte.
        if (bytesPerRow == 1 && TakeShortRow(&position, destination)) {
            destination += rowBytes;
            continue;
        }
        // A missing row, at the end of the text, counts as a bad one.
        if (!TakeRow(&position, destination, bytesPerRow)) break;
        destination += rowBytes;
    }
    words->position = position;
    return row;
}

int32_t ReadGlyphRowsPlain(BdfWords *words, uint8_t *destination, uint32_t bytesPerRow,
                           int32_t height, int32_t rowBytes) {
    int32_t row = 0;
    for (; row < height; ++row, destination += rowBytes)
        if (!TakeRowPlain(&words->position, destination, bytesPerRow)) break;
    return row;
}

} // namespace r3ddrv
