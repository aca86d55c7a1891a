// The font loader's parse: from keyword to keyword of the current state's
// chain, each handed to its handler with the load's word stream, which
// takes its words from there; the words between are passed over.
#include "bdf_parser.h"

#include "bdf_keyword_search.h"
#include "bdf_keywords.h"
#include "bdf_parse_state.h"
#include "bdf_tokenizer.h"
#include "hostsvc.h"

namespace r3ddrv {

namespace {

BdfParseState gParseState;

} // namespace

FontBlock *ParseBdfText(char *text) {
    gParseState = BdfParseState{};
    BdfWords words = StartBdfWords(text);

    int32_t state = ExpectBoundingBox;
    while (state != StopParse) {
        char *word = nullptr;
        const BdfKeyword *entry = FindKeyword(kBdfChains[state], words.position, words.end, &word);
        // The rest of the text holds only ordinary words.
        if (entry == nullptr) break;
        TakeBdfTokenAt(&words.position, word, entry->length);
        state = entry->handler(&gParseState, &words);
    }

    // Nothing of this load stays behind for the next one.
    FontBlock *block = gParseState.block;
    int32_t glyphCount = gParseState.glyphCount;
    gParseState = BdfParseState{};

    if (glyphCount > 0) return block;
    if (block != nullptr) MMfree(block);
    return nullptr;
}

} // namespace r3ddrv
