// The word stream of a font file: the text is split in place at space, tab,
// line feed and carriage return. One position serves the whole driver, since
// one load runs to its end before another begins; the loader and its keyword
// handlers all take their words from it.
//
// The stream is walked once per word of the file, most of which are skipped,
// so its step is inline: the parse and the handlers pay no call per word.
#pragma once

#include <stdint.h>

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
    for (unsigned char c : {' ', '\t', '\n', '\r'})
        classes.of[c] = BdfDelimiter;
    classes.of[0] = BdfTextEnd;
    return classes;
}

inline constexpr BdfCharClasses kBdfCharClass = MakeBdfCharClasses();
// Where the next word is looked for; null when no text is being read.
extern char *gBdfTokenPosition;

void BeginBdfTokens(char *text);
// Forgets the text, so that no later request can reach into a released buffer.
void EndBdfTokens();

// The next word, zero-terminated in place, and its length in bytes; null at
// the end of the text (length then 0).
inline char *NextBdfToken(uint32_t *length) {
    char *p = gBdfTokenPosition;
    *length = 0;
    if (p == nullptr) return nullptr;
    uint8_t kind;
    while ((kind = kBdfCharClass.of[static_cast<uint8_t>(*p)]) == BdfDelimiter)
        ++p;
    if (kind == BdfTextEnd) {
        gBdfTokenPosition = p; // stays on the end: every later request is null too
        return nullptr;
    }
    char *token = p;
    do
        ++p;
    while ((kind = kBdfCharClass.of[static_cast<uint8_t>(*p)]) == BdfWordByte);
    *length = static_cast<uint32_t>(p - token);
    if (kind == BdfDelimiter) *p++ = '\0';
    gBdfTokenPosition = p;
    return token;
}

// The next word, zero-terminated in place; null at the end of the text.
inline char *NextBdfToken() {
    uint32_t length;
    return NextBdfToken(&length);
}
