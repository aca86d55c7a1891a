// DrawString: a string in the selected font, one bitmap call per character
// that has a glyph, over a box in the background colour unless the text is
// transparent.
#include "font_table.h"

#include <string.h>

#include "bdf_font.h"
#include "overlay_bracket.h"
#include "overlay_vertex.h"
#include "core/state_access.h"

namespace r3ddrv {

int32_t DrawString(Channel *channel, const Point2 *position, const char *text) {
    const FontEntry *font = StateOf(channel)->selectedFont;
    if (font == nullptr || text == nullptr) return 0;
    size_t length = strlen(text);
    if (length == 0) return 0;

    R3dContext context = ContextOf(channel);
    BeginOverlayDraw(context);

    const FontBlock *block = font->block;
    int32_t width = block->width;
    int32_t height = block->height;
    // Pixel arithmetic wraps in 32 bits, as the fixed-point form does.
    uint32_t x = static_cast<uint32_t>(position->x);
    uint32_t y = static_cast<uint32_t>(position->y);

    if (channel->textTransparent == 0) {
        uint32_t right = x + static_cast<uint32_t>(width) * static_cast<uint32_t>(length);
        uint32_t bottom = y + static_cast<uint32_t>(height);
        const OverlayVertex box[4] = {OverlayVertexAt(x, y), OverlayVertexAt(right, y),
                                      OverlayVertexAt(right, bottom), OverlayVertexAt(x, bottom)};
        R3dSetState(context, R3dDrawColour, channel->textBackgroundPacked);
        R3dPrimitive(context, R3dQuad, OverlayFormat, 4, OverlayStride, box);
    }
    R3dSetState(context, R3dDrawColour, channel->textColourPacked);

    // The cell size is read from the block at each glyph rather than held:
    // the loop then keeps all it needs in registers across the calls.
    const int32_t rowBytes = RowBytesFor(width);
    const uint8_t *glyphs = GlyphArea(block);
    uint32_t penX = x;
    for (const char *c = text; *c != '\0'; ++c) {
        uint16_t offset = block->glyphOffset[static_cast<uint8_t>(*c)];
        if (offset != NoGlyph) {
            R3dBitmap(context, 0, R3dMaskBitsPerPixel, static_cast<uint16_t>(block->width),
                      static_cast<uint16_t>(block->height), rowBytes, 0, 0,
                      static_cast<int32_t>(penX), static_cast<int32_t>(y), 0, glyphs + offset);
        }
        penX += static_cast<uint32_t>(static_cast<int32_t>(block->width));
    }

    EndOverlayDraw(context);
    return 0;
}

} // namespace r3ddrv
