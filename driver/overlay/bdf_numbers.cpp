// The number readers of the font loader: hex digit pairs and decimal numbers.
#include "bdf_numbers.h"

namespace r3ddrv {

int32_t ParseHexByte(const char *characters) {
    int32_t result = 0;
    for (int32_t i = 0; i < 2 && characters[i] != '\0'; ++i) {
        uint8_t digit = kHexDigits.of[static_cast<uint8_t>(characters[i])];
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

} // namespace r3ddrv
