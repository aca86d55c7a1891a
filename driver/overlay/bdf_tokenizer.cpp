// The driver-wide word stream of the font loader: its one position.
#include "bdf_tokenizer.h"

#include <string.h>

namespace r3ddrv {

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

} // namespace r3ddrv
