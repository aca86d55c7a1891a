// The driver-wide word stream of the font loader: its one position.
#include "bdf_tokenizer.h"

#include <string.h>

char *gBdfTokenPosition = nullptr;
char *gBdfTextEnd = nullptr;

void BeginBdfTokens(char *text) {
    gBdfTokenPosition = text;
    gBdfTextEnd = text + strlen(text);
}

void EndBdfTokens() {
    gBdfTokenPosition = nullptr;
    gBdfTextEnd = nullptr;
}
