// The word stream of a font file: the text is split in place at space, tab,
// line feed and carriage return. One position serves the whole driver, since
// one load runs to its end before another begins; the loader and its keyword
// handlers all take their words from it.
//
// Its step is inline and sorts bytes by a table. A loop that takes many
// words in a row (a bitmap's rows) holds the position in a local copy and
// puts it back before anyone else reads the stream, so that the position
// stays in a register instead of going through memory for every word. The
// parse, which acts on a few keywords only, searches the text for the next
// one (bdf_parser.cpp) and takes it with TakeBdfTokenAt; the words it passes
// over are not split, which nobody can tell, since no one reads them.
#pragma once

#include <stdint.h>

namespace r3ddrv {

// What a byte of the text is to the stream.
enum BdfCharClass : uint8_t {
    BdfWordByte = 0,  // belongs to a word (form feed and vertical tab too)
    BdfDelimiter = 1, // space, tab, line feed, carriage return
    BdfTextEnd = 2,   // the zero byte after the text
};

struct BdfCharClasses {
    uint8_t of[256]; // indexed by the byte
};

constexpr BdfCharClasses MakeBdfCharClasses() {
    BdfCharClasses classes{};
    classes.of[static_cast<uint8_t>(' ')] = BdfDelimiter;
    classes.of[static_cast<uint8_t>('\t')] = BdfDelimiter;
    classes.of[static_cast<uint8_t>('\n')] = BdfDelimiter;
    classes.of[static_cast<uint8_t>('\r')] = BdfDelimiter;
    classes.of[0] = BdfTextEnd;
    return classes;
}

inline constexpr BdfCharClasses kBdfCharClass = MakeBdfCharClasses();

// The one position of the driver: where the next word is looked for; null
// when no text is being read.
extern char *gBdfTokenPosition;
// The zero byte that ends the text being read; null when there is none.
extern char *gBdfTextEnd;

void BeginBdfTokens(char *text);
// Forgets the text, so that no later request can reach into a released buffer.
void EndBdfTokens();

// The next word from *position, zero-terminated in place, and its length in
// bytes; *position moves behind it. Null at the end of the text (length
// then 0), and *position stays on the end.
inline char *NextBdfTokenAt(char **position, uint32_t *length) {
    char *p = *position;
    *length = 0;
    if (p == nullptr) return nullptr;
    uint8_t kind;
    while ((kind = kBdfCharClass.of[static_cast<uint8_t>(*p)]) == BdfDelimiter)
        ++p;
    if (kind == BdfTextEnd) {
        *position = p;
        return nullptr;
    }
    char *token = p;
    do
        ++p;
    while ((kind = kBdfCharClass.of[static_cast<uint8_t>(*p)]) == BdfWordByte);
    *length = static_cast<uint32_t>(p - token);
    if (kind == BdfDelimiter) *p++ = '\0';
    *position = p;
    return token;
}

// Takes the word of length bytes at word, which lies at or behind
// *position: the words before it are passed over without being split, the
// delimiter behind it is overwritten with a zero byte, and *position moves
// behind it.
inline void TakeBdfTokenAt(char **position, char *word, uint32_t length) {
    char *p = word + length;
    if (*p != '\0') *p++ = '\0';
    *position = p;
}

// The next word of the stream and its length.
inline char *NextBdfToken(uint32_t *length) { return NextBdfTokenAt(&gBdfTokenPosition, length); }

// The next word of the stream; null at the end of the text.
inline char *NextBdfToken() {
    uint32_t length;
    return NextBdfToken(&length);
}

} // namespace r3ddrv
