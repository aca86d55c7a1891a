// The two-dimensional overlay a host draws over its frame: text in a chosen
// font with or without a box, lines, rectangles, a filled polygon and the
// cursor, all in channel pixels.
#pragma once

#include "scene_kit.h"

// Draws text with the font of fontId; box null draws it without a box.
void DrawText(Channel *channel, int32_t fontId, int32_t x, int32_t y, const char *text,
              ColourRGB ink, const ColourRGB *box);
// Four lines around rect.
void DrawOutline(Channel *channel, ViewRect rect, ColourRGB colour);
// A bar in back colour with the first share of it in fill colour.
void DrawProgressBar(Channel *channel, ViewRect rect, double share, ColourRGB back, ColourRGB fill);
// A turned octagon around (x, y): the two-dimensional polygon.
void DrawBadge(Channel *channel, int32_t x, int32_t y, int32_t radius, double angle,
               ColourRGB colour);
// Shows the cursor on its path through area for frame, in a shape that
// changes every 12 frames, sized by the whole-pixel scale of the overlay.
void PlaceCursor(Channel *channel, ViewRect area, int32_t frame, int32_t scale);
