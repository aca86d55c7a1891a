// The driver-wide word stream of the font loader.
#include "bdf_tokenizer.h"

namespace {

char *gTokenPosition = nullptr;

bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

void BeginBdfTokens(char *text) { gTokenPosition = text; }

char *NextBdfToken() {
    char *p = gTokenPosition;
    if (p == nullptr) return nullptr;
    while (IsDelimiter(*p))
        ++p;
    if (*p == '\0') {
        gTokenPosition = p; // stays on the end: every later request is null too
        return nullptr;
    }
    char *token = p;
    while (*p != '\0' && !IsDelimiter(*p))
        ++p;
    if (*p != '\0') *p++ = '\0';
    gTokenPosition = p;
    return token;
}

void EndBdfTokens() { gTokenPosition = nullptr; }
