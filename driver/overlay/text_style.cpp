// The text colours and the background box switch of a channel; the text
// colour is also the colour of the two-dimensional shapes.
#include "font_table.h"

#include "core/colour.h"

namespace r3ddrv {

namespace {

void StoreColour(const ColourRGB &colour, ColourRGB *stored, PackedColour *packed) {
    *stored = ClampColour(colour);
    *packed = PackOpaque(*stored);
}

} // namespace

int32_t SetTextColours(Channel *channel, const ColourRGB *text, const ColourRGB *background) {
    if (text != nullptr) StoreColour(*text, &channel->textColour, &channel->textColourPacked);
    if (background != nullptr)
        StoreColour(*background, &channel->textBackground, &channel->textBackgroundPacked);
    return 0;
}

int32_t SetTextTransparent(Channel *channel, int32_t flag) {
    channel->textTransparent = flag;
    return 0;
}

} // namespace r3ddrv
