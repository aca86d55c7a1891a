// Font files for the overlay tests: BDF texts written to files of the
// running test's own, and an independent, plain reading of a BDF file into
// the glyph cells the loader is expected to produce from it.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace r3ddrv {
struct FontBlock;
}
using r3ddrv::FontBlock;

// Writes text to a file named for the running test and suffix; its path.
std::string WriteFontFile(const std::string &text, const std::string &suffix = "font.bdf");

// The path of a font the build made from xfonts-base.
std::string BuiltFontPath(const std::string &name);

// LoadBdfFont over a file holding text.
FontBlock *LoadFontText(const std::string &text);

// A glyph cell: height rows of row bytes.
using GlyphCell = std::vector<uint8_t>;

struct ReferenceFont {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    std::map<int32_t, GlyphCell> cells; // by code, codes 0 to 255 only
};

// Reads a well-formed BDF file line by line: the font's box, and for each
// glyph with a code in 0..255 its first `height` rows, each row's first
// (width + 7) / 8 bytes from its hex digits, missing bytes and rows 0.
ReferenceFont ReadReferenceFont(const std::string &path);

// One glyph of a block as a cell, or empty when the code has none.
GlyphCell CellOf(const FontBlock *block, int32_t code);
