// The driver-wide word stream of the font loader: its one position and the
// table that sorts the bytes of a text.
#include "bdf_tokenizer.h"

namespace {

constexpr struct CharClasses {
    uint8_t of[256] = {};
    constexpr CharClasses() {
        for (unsigned char c : {' ', '\t', '\n', '\r'})
            of[c] = BdfDelimiter;
        of[0] = BdfTextEnd;
    }
} kClasses;

} // namespace

const uint8_t kBdfCharClass[256] = {
#define BDF_CLASS_ROW(r)                                                                           \
    kClasses.of[r], kClasses.of[r + 1], kClasses.of[r + 2], kClasses.of[r + 3],                    \
        kClasses.of[r + 4], kClasses.of[r + 5], kClasses.of[r + 6], kClasses.of[r + 7]
};
