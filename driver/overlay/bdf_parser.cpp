// The font loader's parse: the words of the text walked against the keyword
// chain of the current state, with the one parse state of the driver. The
// words that match no keyword are passed over by a search for the next one
// that does; the handlers take their words from the stream one by one.
#include "bdf_parser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <stddef.h>

#include <bit>

#include "bdf_tokenizer.h"
#include "driver/bindings/host_services.h"

namespace r3ddrv {

namespace {

struct BdfKeyword {
    const char *keyword;
    uint32_t length; // of keyword, in bytes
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
// The search for a keyword looks for its first two bytes.
static_assert(kEndChar.length >= 2 && kBitmap.length >= 2 && kEncoding.length >= 2 &&
              kFontBoundingBox.length >= 2);
static_assert(HasItsLength(kEndChar) && HasItsLength(kBitmap) && HasItsLength(kEncoding) &&
              HasItsLength(kFontBoundingBox));

// Indexed by the state's number; StopParse has no chain.
constexpr const BdfKeyword *kChains[] = {&kFontBoundingBox, &kEncoding, &kBitmap, nullptr};

constexpr uint32_t ChainLength(const BdfKeyword *chain) {
    uint32_t length = 0;
    for (; chain != nullptr; chain = chain->next)
        ++length;
    return length;
}

// The longest chain, which the search for a keyword makes room for.
constexpr uint32_t kMaxChainLength = 2;
static_assert(ChainLength(kChains[0]) <= kMaxChainLength &&
              ChainLength(kChains[1]) <= kMaxChainLength &&
              ChainLength(kChains[2]) <= kMaxChainLength &&
              ChainLength(kChains[3]) <= kMaxChainLength);

// Whether the word at word is the whole keyword, letter case significant:
// the text from from to end is that of the stream, from on a word's start.
bool IsKeywordAt(const char *from, const char *end, const char *word, const BdfKeyword &entry) {
    if (static_cast<size_t>(end - word) < entry.length) return false;
    if (word != from && kBdfCharClass.of[static_cast<uint8_t>(word[-1])] != BdfDelimiter)
        return false;
    for (uint32_t i = 0; i < entry.length; ++i)
        if (word[i] != entry.keyword[i]) return false;
    return kBdfCharClass.of[static_cast<uint8_t>(word[entry.length])] != BdfWordByte;
}

// The first word from from on that is a keyword of chain, and that keyword;
// null when none is. The words before it match no keyword of the chain, so
// taking them one by one would lead to the same word: they are passed over
// by a search for the first two bytes of each keyword, 16 places at a time.
const BdfKeyword *FindKeyword(const BdfKeyword *chain, char *from, char *end, char **word) {
    char *at = from;
#if defined(__SSE2__)
    // The first two bytes of each keyword in every lane, set once per search.
    __m128i firstBytes[kMaxChainLength], secondBytes[kMaxChainLength];
    uint32_t keywords = 0;
    for (const BdfKeyword *entry = chain; entry != nullptr; entry = entry->next, ++keywords) {
        firstBytes[keywords] = _mm_set1_epi8(entry->keyword[0]);
        secondBytes[keywords] = _mm_set1_epi8(entry->keyword[1]);
    }
    // Each step reads the 17 bytes from at on, the zero byte at end the last.
    for (; end - at >= 16; at += 16) {
        __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 1));
        uint32_t candidates = 0;
        for (uint32_t k = 0; k < keywords; ++k)
            candidates |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(
                _mm_cmpeq_epi8(first, firstBytes[k]), _mm_cmpeq_epi8(second, secondBytes[k]))));
        for (; candidates != 0; candidates &= candidates - 1) {
            char *candidate = at + std::countr_zero(candidates);
            for (const BdfKeyword *entry = chain; entry != nullptr; entry = entry->next)
                if (IsKeywordAt(from, end, candidate, *entry)) {
                    *word = candidate;
                    return entry;
                }
        }
    }
#endif
    for (; at < end; ++at)
        for (const BdfKeyword *entry = chain; entry != nullptr; entry = entry->next)
            if (*at == entry->keyword[0] && IsKeywordAt(from, end, at, *entry)) {
                *word = at;
                return entry;
            }
    return nullptr;
}

BdfParseState gParseState;

} // namespace

FontBlock *ParseBdfText(char *text) {
    gParseState = BdfParseState{};
    BeginBdfTokens(text);

    int32_t state = ExpectBoundingBox;
    char *position = gBdfTokenPosition;
    while (state != StopParse) {
        char *word = nullptr;
        const BdfKeyword *entry = FindKeyword(kChains[state], position, gBdfTextEnd, &word);
        // The rest of the text holds only ordinary words.
        if (entry == nullptr) break;
        TakeBdfTokenAt(&position, word, entry->length);
        gBdfTokenPosition = position;
        state = entry->handler(&gParseState);
        position = gBdfTokenPosition;
    }

    // Nothing of this load stays behind for the next one.
    EndBdfTokens();
    FontBlock *block = gParseState.block;
    int32_t glyphCount = gParseState.glyphCount;
    gParseState = BdfParseState{};

    if (glyphCount > 0) return block;
    if (block != nullptr) MMfree(block);
    return nullptr;
}

} // namespace r3ddrv
