// The FontBlock: one block from MMmalloc holding a character-cell font as the
// text drawing hands it to the rendering library (cell size, 256 glyph
// offsets, glyph rows at one bit per pixel padded to 4 bytes), and the
// loader that makes one from a BDF file.
#pragma once

#include <stdint.h>

namespace r3ddrv {

struct FontBlock {
    int16_t width;             // cell width in pixels
    int16_t height;            // cell height, the number of rows of every glyph
    int16_t glyphBytes;        // row bytes x height
    uint16_t glyphOffset[256]; // from the start of the glyph area; NoGlyph: none
    // The glyph area follows at FontHeaderBytes: 256 x glyphBytes + 1 bytes.
};

inline constexpr uint16_t NoGlyph = 0xFFFF;
inline constexpr uint32_t FontHeaderBytes = 518;
static_assert(sizeof(FontBlock) == FontHeaderBytes, "the header is 518 bytes");

inline uint8_t *GlyphArea(FontBlock *block) {
    return reinterpret_cast<uint8_t *>(block) + FontHeaderBytes;
}
inline const uint8_t *GlyphArea(const FontBlock *block) {
    return reinterpret_cast<const uint8_t *>(block) + FontHeaderBytes;
}

// Each glyph row is padded to a 32-bit boundary.
inline int32_t RowBytesFor(int32_t width) { return ((width + 31) / 32) * 4; }

// The whole block: header, one slot per code, one spare byte.
inline uint32_t FontBlockBytes(int32_t glyphBytes) {
    return FontHeaderBytes + 256u * static_cast<uint32_t>(glyphBytes) + 1u;
}

// The largest font file read: well above the largest real BDF fonts (a full
// Unicode font in BDF is about 10 MB), so that a huge or sparse file costs
// neither its size in memory nor the time to read it before it is refused.
inline constexpr uint64_t FontFileMaxBytes = 64u * 1024u * 1024u;

// Reads the BDF file at path into a new block that the caller releases with
// MMfree; null when the file cannot be read, is larger than
// FontFileMaxBytes, or holds no glyph.
FontBlock *LoadBdfFont(const char *path);

} // namespace r3ddrv
