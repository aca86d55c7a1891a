// Line by line over the BDF text: the metric keywords get their numbers
// multiplied, bitmap rows are widened bit by bit and repeated; all other
// lines are kept as they are.
#include "bdf_scaling.h"

#include <stdlib.h>
#include <string.h>

#include <sstream>
#include <vector>

namespace {

// Keywords whose every number is a length in pixels (or, for SIZE and
// POINT_SIZE, the first number is the size that grows with the font).
struct ScaledKeyword {
    const char *name;
    int32_t numbersScaled; // how many of the leading numbers are multiplied
};

const ScaledKeyword kScaled[] = {
    {"FONTBOUNDINGBOX", 4}, {"BBX", 4},        {"DWIDTH", 2},      {"SIZE", 1},
    {"PIXEL_SIZE", 1},      {"POINT_SIZE", 1}, {"FONT_ASCENT", 1}, {"FONT_DESCENT", 1},
    {"AVERAGE_WIDTH", 1},   {"CAP_HEIGHT", 1}, {"X_HEIGHT", 1},    {"QUAD_WIDTH", 1},
};

// Rebuilds the line word by word, so runs of blanks between words become single spaces. Words
// after the first numbersScaled pass through unparsed: with factor 2, "SIZE 16 75 75" becomes
// "SIZE 32 75 75", its two resolutions kept. On failure out is left untouched.
bool ScaleNumbers(const std::string &line, const ScaledKeyword &keyword, int32_t factor,
                  std::string *out) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::string result = word;
    for (int32_t i = 0; in >> word; ++i) {
        char *end = nullptr;
        const long value = strtol(word.c_str(), &end, 10);
        if (i < keyword.numbersScaled) {
            // The word must be a number to its last character. The bound keeps the product below
            // within a 32-bit long: at the largest factor, 100000 * 16 is 1600000.
            if (end == word.c_str() || *end != '\0' || value < -100000 || value > 100000)
                return false;
            word = std::to_string(value * factor);
        }
        result += " " + word;
    }
    *out = result;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One bitmap row of width bits, widened factor times, as hex.
bool WidenRow(const std::string &row, int32_t width, int32_t factor, std::string *out) {
    // Rows are padded to whole bytes of two hex digits each, so a width of 9 needs 4 digits.
    // Digits beyond that are ignored.
    const size_t digits = static_cast<size_t>((width + 7) / 8) * 2;
    if (row.size() < digits) return false;
    std::vector<uint8_t> bits(static_cast<size_t>(width) * factor, 0);
    for (int32_t x = 0; x < width; ++x) {
        const int nibble = HexValue(row[static_cast<size_t>(x / 4)]);
        if (nibble < 0) return false;
        // The leftmost pixel is a nibble's highest bit: x = 5 reads the second digit, shifted
        // right by 2.
        const uint8_t on = (nibble >> (3 - x % 4)) & 1;
        for (int32_t k = 0; k < factor; ++k)
            bits[static_cast<size_t>(x) * factor + k] = on;
    }
    const size_t bytes = (bits.size() + 7) / 8;
    static const char kHex[] = "0123456789ABCDEF";
    out->clear();
    for (size_t b = 0; b < bytes; ++b) {
        uint32_t value = 0;
        for (size_t i = 0; i < 8; ++i) {
            const size_t at = b * 8 + i;
            // Positions past the last pixel become zero padding: width 5 by factor 3 gives 15
            // bits, so the second byte ends in one 0.
            value = (value << 1) | (at < bits.size() ? bits[at] : 0u);
        }
        out->push_back(kHex[value >> 4]);
        out->push_back(kHex[value & 15]);
    }
    return true;
}

} // namespace

// One pass with two states, inside a bitmap and outside. A glyph's BBX must come before its
// BITMAP, since the row width is carried over from it. scaled is set only on success, problem only
// on failure.
bool ScaleBdfFont(const std::string &font, int32_t factor, std::string *scaled,
                  std::string *problem) {
    if (factor < 2 || factor > 16) {
        *problem = "the factor must be 2 to 16";
        return false;
    }
    std::istringstream in(font);
    std::string line, converted, row;
    std::ostringstream out;
    int32_t glyphWidth = 0, lineNumber = 0;
    bool inBitmap = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        // A carriage return left on would keep "BITMAP" and "ENDCHAR" from matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string keyword = line.substr(0, line.find(' '));
        // Bitmap rows are bare hex with no keyword, so every line up to ENDCHAR is taken as one.
        // ENDCHAR itself falls through, clears inBitmap below and is copied unchanged.
        if (inBitmap && keyword != "ENDCHAR") {
            if (!WidenRow(line, glyphWidth, factor, &row)) {
                *problem =
                    "line " + std::to_string(lineNumber) + ": a bitmap row narrower than its BBX";
                return false;
            }
            // WidenRow stretched the row sideways; repeating it stretches it downwards, which
            // matches the multiplied BBX height.
            for (int32_t k = 0; k < factor; ++k)
                out << row << '\n';
            continue;
        }
        inBitmap = keyword == "BITMAP";
        bool handled = false;
        for (const ScaledKeyword &scaledKeyword : kScaled) {
            if (keyword != scaledKeyword.name) continue;
            if (!ScaleNumbers(line, scaledKeyword, factor, &converted)) {
                *problem = "line " + std::to_string(lineNumber) + ": a bad number in " + keyword;
                return false;
            }
            // Read from the original line, not the converted one, because the rows still to come
            // have the unscaled width.
            if (keyword == "BBX") glyphWidth = atoi(line.c_str() + 4);
            out << converted << '\n';
            handled = true;
            break;
        }
        if (!handled) out << line << '\n';
    }
    *scaled = out.str();
    return true;
}
