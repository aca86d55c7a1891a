// The number readers of the font loader: a pair of hex digits as a byte, the
// way a bitmap row's digits are read, and a decimal number, the way the
// box's size and a character's code are read. Also the table of hex digit
// values, which the row readers build their own table from.
#pragma once

#include <stdint.h>

namespace r3ddrv {

// The value of a hex digit, an upper-case letter taken as its lower-case
// form; BadHexDigit for any other byte.
inline constexpr uint8_t BadHexDigit = 0xFF;

struct HexDigits {
    uint8_t of[256]; // indexed by the byte
};

constexpr HexDigits MakeHexDigits() {
    HexDigits digits{};
    for (int32_t c = 0; c < 256; ++c) {
        int32_t folded = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
        digits.of[c] = folded >= '0' && folded <= '9'   ? uint8_t(folded - '0')
                       : folded >= 'a' && folded <= 'f' ? uint8_t(folded - 'a' + 10)
                                                        : BadHexDigit;
    }
    return digits;
}

inline constexpr HexDigits kHexDigits = MakeHexDigits();

// Two hex digits (fewer at the end of the text) as a byte; -1 for a bad digit.
int32_t ParseHexByte(const char *characters);
// An optional sign and the digits after it at the start of the text, held
// at the int32_t limits; 0 when the text does not start so.
int32_t DecimalValue(const char *text);

} // namespace r3ddrv
