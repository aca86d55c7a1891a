// The word stream of a font file: the text is split in place at space, tab,
// line feed and carriage return. One position serves the whole driver, since
// one load runs to its end before another begins; the loader and its keyword
// handlers all take their words from it.
//
// The stream is walked once per word of the file, most of which are skipped,
// so it finds words without a branch per byte: for the 64-byte block of the
// text under the position it keeps one bit per byte, set for the bytes that
// belong to a word, and a word's start and end are the next set and clear
// bits. The common step, a word inside that block, is inline; the parse and
// the handlers pay no call for it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <bit>

struct BdfTokenStream {
    char *text = nullptr;         // null when no text is being read
    size_t size = 0;              // bytes before the zero byte that ends the text
    size_t position = 0;          // offset where the next word is looked for
    size_t blockStart = SIZE_MAX; // offset of the block that wordBits describes
    uint64_t wordBits = 0;        // bit i: byte blockStart + i belongs to a word
};

// The one stream of the driver.
extern BdfTokenStream gBdfTokens;

void BeginBdfTokens(char *text);
// Forgets the text, so that no later request can reach into a released buffer.
void EndBdfTokens();

// The next word when it does not lie inside the current block, and the end
// of the text.
char *NextBdfTokenAcrossBlocks(uint32_t *length);

// The next word, zero-terminated in place, and its length in bytes; null at
// the end of the text (length then 0).
inline char *NextBdfToken(uint32_t *length) {
    BdfTokenStream &stream = gBdfTokens;
    size_t at = stream.position;
    if ((at & ~size_t{63}) == stream.blockStart && at < stream.size) {
        uint64_t ahead = stream.wordBits >> (at & 63);
        if (ahead != 0) {
            uint32_t start = static_cast<uint32_t>(at & 63) + std::countr_zero(ahead);
            uint64_t gaps = ~stream.wordBits >> start;
            if (gaps != 0) { // the word ends inside the block, or with the text
                uint32_t wordLength = std::countr_zero(gaps);
                size_t end = stream.blockStart + start + wordLength;
                if (end < stream.size) {
                    stream.text[end] = '\0';
                    stream.position = end + 1;
                } else {
                    stream.position = stream.size;
                }
                *length = wordLength;
                return stream.text + stream.blockStart + start;
            }
        }
    }
    return NextBdfTokenAcrossBlocks(length);
}

// The next word, zero-terminated in place; null at the end of the text.
inline char *NextBdfToken() {
    uint32_t length;
    return NextBdfToken(&length);
}
