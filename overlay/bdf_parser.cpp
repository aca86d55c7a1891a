// The font loader's parse: the words of the text walked against the keyword
// chain of the current state, with the one parse state of the driver.
#include "bdf_parser.h"

#include <string.h>

#include "bdf_tokenizer.h"
#include "../driver/bindings/host_services.h"

namespace {

struct BdfKeyword {
    const char *keyword;
    int32_t (*handler)(BdfParseState *state);
    const BdfKeyword *next;
};

constexpr BdfKeyword kEndChar{"ENDCHAR", DropGlyph, nullptr};
constexpr BdfKeyword kBitmap{"BITMAP", OnBitmap, &kEndChar};
constexpr BdfKeyword kEncoding{"ENCODING", OnEncoding, nullptr};
constexpr BdfKeyword kFontBoundingBox{"FONTBOUNDINGBOX", OnFontBoundingBox, nullptr};

// Indexed by the state's number; StopParse has no chain.
constexpr const BdfKeyword *kChains[] = {&kFontBoundingBox, &kEncoding, &kBitmap, nullptr};

BdfParseState gParseState;

} // namespace

FontBlock *ParseBdfText(char *text) {
    gParseState = BdfParseState{};
    BeginBdfTokens(text);

    int32_t state = ExpectBoundingBox;
    for (const char *token = NextBdfToken(); token != nullptr; token = NextBdfToken()) {
        for (const BdfKeyword *entry = kChains[state]; entry != nullptr; entry = entry->next) {
            if (strcmp(token, entry->keyword) == 0) {
                state = entry->handler(&gParseState);
                break;
            }
        }
        if (state == StopParse) break;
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
