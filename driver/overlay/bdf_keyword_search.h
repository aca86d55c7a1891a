// The parse's search for its next keyword: the first whole word of the text
// that is a keyword of the current state's chain. The words before it match
// no keyword of the chain, so taking them one by one would lead to the same
// word; the search passes over them without splitting them.
#pragma once

#include "bdf_keywords.h"

namespace r3ddrv {

// The first word from from on, up to end (the zero byte that ends the
// text), that is a keyword of chain, letter case significant; that keyword,
// with the word's place in *word. Null when there is none. from is on a
// word's start or on delimiters.
//
// FindKeyword looks with SSE2, which every target has, at 16 places a step;
// FindKeywordPlain takes one byte at a time and is its reference, which it
// must match in every answer; both are in every build.
const BdfKeyword *FindKeyword(const BdfKeyword *chain, char *from, char *end, char **word);
const BdfKeyword *FindKeywordPlain(const BdfKeyword *chain, char *from, char *end, char **word);

} // namespace r3ddrv
