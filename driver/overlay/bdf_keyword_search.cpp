// The search for the parse's next keyword: SSE2 over the keywords' first two
// bytes, and beside it the byte loop that is its reference, also used for
// the last bytes of the text.
#include "bdf_keyword_search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <stddef.h>

#include <bit>

namespace r3ddrv {

namespace {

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

// The byte loop from at on, for a search that began at from.
const BdfKeyword *FindKeywordByBytes(const BdfKeyword *chain, const char *from, char *at, char *end,
                                     char **word) {
    for (; at < end; ++at)
        for (const BdfKeyword *entry = chain; entry != nullptr; entry = entry->next)
            if (*at == entry->keyword[0] && IsKeywordAt(from, end, at, *entry)) {
                *word = at;
                return entry;
            }
    return nullptr;
}

} // namespace

const BdfKeyword *FindKeywordPlain(const BdfKeyword *chain, char *from, char *end, char **word) {
    return FindKeywordByBytes(chain, from, from, end, word);
}

const BdfKeyword *FindKeyword(const BdfKeyword *chain, char *from, char *end, char **word) {
    char *at = from;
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
    return FindKeywordByBytes(chain, from, at, end, word);
}

} // namespace r3ddrv
