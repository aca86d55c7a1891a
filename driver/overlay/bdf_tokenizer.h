// The word stream of a font file: the text is split in place at space, tab,
// line feed and carriage return. Each load owns its stream (BdfWords): the
// parse starts it on the text and hands it to every keyword handler, which
// takes its words from it, and it ends with the load, so that nothing of one
// load can reach into the next one's text.
//
// Its step is inline and sorts bytes by a table. A loop that takes many
// words in a row (a bitmap's rows) holds the position in a local copy and
// puts it back into the stream before anyone else reads it, so that the
// position stays in a register instead of going through memory for every
// word. The parse, which acts on a few keywords only, searches the text for
// the next one (bdf_keyword_search.cpp) and takes it with TakeBdfTokenAt;
// the words it passes over are not split, which nobody can tell, since no
// one reads them.
#pragma once

#include <stdint.h>
#include <string.h>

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

// The stream of one load.
struct BdfWords {
    char *position; // where the next word is looked for
    char *end;      // the zero byte that ends the text
};

// The stream over a zero-terminated text, from its first byte.
inline BdfWords StartBdfWords(char *text) { return BdfWords{text, text + strlen(text)}; }

// The next word from *position, zero-terminated in place, and its length in
// bytes; *position moves behind it. Null at the end of the text (length
// then 0), and *position stays on the end.
inline char *NextBdfTokenAt(char **position, uint32_t *length) {
    char *p = *position;
    *length = 0;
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
inline char *NextBdfToken(BdfWords *words, uint32_t *length) {
    return NextBdfTokenAt(&words->position, length);
}

// The next word of the stream; null at the end of the text.
inline char *NextBdfToken(BdfWords *words) {
    uint32_t length;
    return NextBdfToken(words, &length);
}

} // namespace r3ddrv
