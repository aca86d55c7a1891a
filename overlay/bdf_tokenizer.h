// The word stream of a font file: the text is split in place at space, tab,
// line feed and carriage return. One position serves the whole driver, since
// one load runs to its end before another begins; the loader and its keyword
// handlers all take their words from it.
#pragma once

void BeginBdfTokens(char *text);
// The next word, zero-terminated in place; null at the end of the text.
char *NextBdfToken();
// Forgets the text, so that no later request can reach into a released buffer.
void EndBdfTokens();
