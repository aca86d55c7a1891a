// The driver-wide word stream of the font loader: its one position.
#include "bdf_tokenizer.h"

char *gBdfTokenPosition = nullptr;

void BeginBdfTokens(char *text) { gBdfTokenPosition = text; }

void EndBdfTokens() { gBdfTokenPosition = nullptr; }
