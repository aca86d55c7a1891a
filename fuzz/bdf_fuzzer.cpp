// Fuzz target of the BDF loader: any bytes as the text of a font file. The
// parse must neither crash nor touch memory outside its blocks, and a block
// it returns must keep the FontBlock's rules.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "overlay/bdf_font.h"
#include "overlay/bdf_parser.h"

using namespace r3ddrv;

namespace {

void Require(bool condition) {
    if (!condition) abort();
}

void CheckBlock(const FontBlock *block) {
    Require(block->width > 0 && block->height > 0);
    int32_t rowBytes = RowBytesFor(block->width);
    Require(block->glyphBytes == rowBytes * block->height);
    int32_t bytesFromFile = (block->width + 7) / 8;
    const uint8_t *glyphs = GlyphArea(block);
    int32_t glyphCount = 0;
    for (uint32_t code = 0; code < 256; ++code) {
        uint16_t offset = block->glyphOffset[code];
        if (offset == NoGlyph) continue;
        ++glyphCount;
        Require(offset == code * static_cast<uint32_t>(block->glyphBytes));
        // Every byte of the glyph is read, as the rendering library reads it;
        // the padding of each row is 0.
        const uint8_t *glyph = glyphs + offset;
        for (int32_t row = 0; row < block->height; ++row)
            for (int32_t j = 0; j < rowBytes; ++j)
                Require(j < bytesFromFile || glyph[row * rowBytes + j] == 0);
    }
    Require(glyphCount > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *text = static_cast<char *>(malloc(size + 1));
    memcpy(text, data, size);
    text[size] = '\0';

    FontBlock *block = ParseBdfText(text);
    if (block != nullptr) {
        CheckBlock(block);
        free(block);
    }
    free(text);
    return 0;
}
