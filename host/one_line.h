// Messages for the user are one line: system texts are cut at their first
// line break and their trailing blanks and full stop.
#pragma once

#include <string.h>

inline void KeepFirstLine(char *text) {
    size_t length = strcspn(text, "\r\n");
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '.'))
        --length;
    text[length] = '\0';
}
