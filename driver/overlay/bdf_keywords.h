// The keywords the font loader's parse acts on: for each state, the chain of
// keywords it looks for, in the order they are tried, each with its handler.
// Constants of each file that includes this one, so that the checks below
// can follow the chains at compile time.
#pragma once

#include <stdint.h>

#include "bdf_handlers.h"
#include "bdf_parse_state.h"

namespace r3ddrv {

struct BdfKeyword {
    const char *keyword;
    uint32_t length; // of keyword, in bytes
    int32_t (*handler)(BdfParseState *state, BdfWords *words);
    const BdfKeyword *next;
};

constexpr BdfKeyword kEndCharKeyword{"ENDCHAR", 7, DropGlyph, nullptr};
constexpr BdfKeyword kBitmapKeyword{"BITMAP", 6, OnBitmap, &kEndCharKeyword};
constexpr BdfKeyword kEncodingKeyword{"ENCODING", 8, OnEncoding, nullptr};
constexpr BdfKeyword kFontBoundingBoxKeyword{"FONTBOUNDINGBOX", 15, OnFontBoundingBox, nullptr};

// Indexed by the state's number; StopParse has no chain.
constexpr const BdfKeyword *kBdfChains[] = {&kFontBoundingBoxKeyword, &kEncodingKeyword,
                                            &kBitmapKeyword, nullptr};
static_assert(sizeof kBdfChains / sizeof kBdfChains[0] == StopParse + 1, "one chain per state");

constexpr uint32_t ChainLength(const BdfKeyword *chain) {
    uint32_t length = 0;
    for (; chain != nullptr; chain = chain->next)
        ++length;
    return length;
}

// The longest chain, which the search for a keyword makes room for.
inline constexpr uint32_t kMaxChainLength = 2;

constexpr bool ChainsFitTheSearch(const BdfKeyword *const *chains, uint32_t count) {
    for (uint32_t c = 0; c < count; ++c) {
        const BdfKeyword *chain = chains[c];
        if (ChainLength(chain) > kMaxChainLength) return false;
        for (const BdfKeyword *entry = chain; entry != nullptr; entry = entry->next) {
            uint32_t length = 0;
            while (entry->keyword[length] != '\0')
                ++length;
            // The search looks for a keyword's first two bytes.
            if (length != entry->length || length < 2) return false;
        }
    }
    return true;
}
static_assert(ChainsFitTheSearch(kBdfChains, StopParse + 1),
              "every keyword has its length, at least 2, in short chains");

} // namespace r3ddrv
