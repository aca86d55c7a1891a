// The font loader's parse: the words of the text walked against the keyword
// chain of the current state, with the one parse state of the driver.
#include "bdf_parser.h"

#include <string.h>

#include "bdf_tokenizer.h"
#include "../driver/bindings/host_services.h"

namespace {

struct BdfKeyword {
    const char *keyword;
    uint32_t length; // of keyword: most words differ in length and are passed at once
    int32_t (*handler)(BdfParseState *state);
    const BdfKeyword *next;
};

constexpr BdfKeyword kEndChar{"ENDCHAR", 7, DropGlyph, nullptr};
constexpr BdfKeyword kBitmap{"BITMAP", 6, OnBitmap, &kEndChar};
constexpr BdfKeyword kEncoding{"ENCODING", 8, OnEncoding, nullptr};
constexpr BdfKeyword kFontBoundingBox{"FONTBOUNDINGBOX", 15, OnFontBoundingBox, nullptr};

constexpr bool HasItsLength(const BdfKeyword &entry) {
    uint32_t length = 0;
    while (entry.keyword[length] != '\0')
        ++length;
    return length == entry.length;
}
static_assert(HasItsLength(kEndChar) && HasItsLength(kBitmap) && HasItsLength(kEncoding) &&
              HasItsLength(kFontBoundingBox));

// The whole word against the whole keyword, letter case significant.
bool IsKeyword(const char *token, uint32_t length, const BdfKeyword &entry) {
    return length == entry.length && token[0] == entry.keyword[0] &&
           memcmp(token, entry.keyword, length) == 0;
}

// Indexed by the state's number; StopParse has no chain.
constexpr const BdfKeyword *kChains[] = {&kFontBoundingBox, &kEncoding, &kBitmap, nullptr};

// The first bytes and the lengths (modulo 64) of a chain's keywords: a word
// that differs in either matches none of them, which settles most words of a
// file with one test, before the chain is walked.
struct ChainFilter {
    uint64_t firstBytes[4];
    uint64_t lengths;
};

constexpr ChainFilter FilterOf(const BdfKeyword *chain) {
    ChainFilter filter{};
    for (const BdfKeyword *entry = chain; entry != nullptr; entry = entry->next) {
        uint8_t first = static_cast<uint8_t>(entry->keyword[0]);
        filter.firstBytes[first >> 6] |= uint64_t{1} << (first & 63);
        filter.lengths |= uint64_t{1} << (entry->length & 63);
    }
    return filter;
}

constexpr ChainFilter kFilters[] = {FilterOf(kChains[0]), FilterOf(kChains[1]),
                                    FilterOf(kChains[2]), FilterOf(kChains[3])};

bool MayBeKeyword(const char *token, uint32_t length, const ChainFilter &filter) {
    uint8_t first = static_cast<uint8_t>(token[0]);
    return (filter.firstBytes[first >> 6] >> (first & 63) & filter.lengths >> (length & 63) & 1) !=
           0;
}

BdfParseState gParseState;

} // namespace

FontBlock *ParseBdfText(char *text) {
    gParseState = BdfParseState{};
    BeginBdfTokens(text);

    int32_t state = ExpectBoundingBox;
    // The position is the stream's again while a handler runs.
    char *position = gBdfTokenPosition;
    uint32_t length;
    for (const char *token = NextBdfTokenAt(&position, &length); token != nullptr;
         token = NextBdfTokenAt(&position, &length)) {
        if (!MayBeKeyword(token, length, kFilters[state])) continue;
        for (const BdfKeyword *entry = kChains[state]; entry != nullptr; entry = entry->next) {
            if (IsKeyword(token, length, *entry)) {
                gBdfTokenPosition = position;
                state = entry->handler(&gParseState);
                position = gBdfTokenPosition;
                break;
            }
        }
        if (state == StopParse) break;
    }
    gBdfTokenPosition = position;

    // Nothing of this load stays behind for the next one.
    EndBdfTokens();
    FontBlock *block = gParseState.block;
    int32_t glyphCount = gParseState.glyphCount;
    gParseState = BdfParseState{};

    if (glyphCount > 0) return block;
    if (block != nullptr) MMfree(block);
    return nullptr;
}
