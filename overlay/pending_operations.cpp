// Placeholders for fonts, text, shapes and the cursor until they are built:
// each does nothing and returns 0. This file goes when they land.
#include "font_table.h"
#include "overlay_bracket.h"
#include "shapes.h"
#include "../driver/cursor.h"

int32_t LoadFont(Channel *, int32_t, const char *) { return 0; }
int32_t SelectFont(Channel *, int32_t) { return 0; }
int32_t SetTextColours(Channel *, const ColourRGB *, const ColourRGB *) { return 0; }
int32_t SetTextTransparent(Channel *, int32_t) { return 0; }
int32_t DrawString(Channel *, const Point2 *, const char *) { return 0; }
void ReleaseFontEntry(FontEntry *) {}
void BeginOverlayDraw(R3dContext) {}
void EndOverlayDraw(R3dContext) {}
int32_t DrawLine(Channel *, const Point2 *, const Point2 *) { return 0; }
int32_t DrawRectangle(Channel *, const Point2 *, const Point2 *) { return 0; }
int32_t DrawPolygon2D(Channel *, int32_t, const Point2 *) { return 0; }
int32_t SetCursorVisible(Channel *, int32_t) { return 0; }
int32_t SetCursorStyle(Channel *, int32_t, int32_t, const ColourRGB *) { return 0; }
int32_t SetCursorPosition(Channel *, const Point2 *) { return 0; }
int32_t MoveCursor(Channel *, int32_t, int32_t) { return 0; }
void DrawCursor(Channel *) {}
