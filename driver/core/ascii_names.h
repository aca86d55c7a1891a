// File names compared as the host's file system compares them: equal
// without regard to ASCII letter case. A missing name (a copy that could
// not be made) equals no name, so whatever it names is read again.
#pragma once

namespace r3ddrv {

inline char FoldAsciiCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool SameNameIgnoringCase(const char *a, const char *b) {
    if (a == nullptr || b == nullptr) return false;
    for (;; ++a, ++b) {
        if (FoldAsciiCase(*a) != FoldAsciiCase(*b)) return false;
        if (*a == '\0') return true;
    }
}

} // namespace r3ddrv
