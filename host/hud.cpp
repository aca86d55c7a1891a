// The overlay calls of the scenes.
#include "hud.h"

#include "exact_math.h"

namespace {

// Draws text, outlines, bars, badges and the cursor through the channel's operation slots. Colours
// are state held by the channel: the shapes take theirs from SetTextColours just as text does, so
// each drawing function sets its colour right before it draws and relies on nothing left by an
// earlier call. Positions are computed in doubles and rounded to the nearest pixel, halves away
// from zero.
int32_t Round(double value) {
    return static_cast<int32_t>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

constexpr int32_t kCursorCross = 0;
constexpr int32_t kCursorBars = 1;

} // namespace

void DrawText(Channel *channel, int32_t fontId, int32_t x, int32_t y, const char *text,
              ColourRGB ink, const ColourRGB *box) {
    channel->ops.SelectFont(channel, fontId);
    channel->ops.SetTextColours(channel, &ink, box);
    // Without a box only the letters are drawn, so the text is made transparent.
    channel->ops.SetTextTransparent(channel, box == nullptr ? 1 : 0);
    Point2 position{x, y};
    channel->ops.DrawString(channel, &position, text);
}

void DrawOutline(Channel *channel, ViewRect rect, ColourRGB colour) {
    channel->ops.SetTextColours(channel, &colour, nullptr);
    // The last column and row inside the rectangle: x 10 with width 5 gives right 14.
    const int32_t right = rect.x + rect.width - 1, bottom = rect.y + rect.height - 1;
    const Point2 corners[4] = {
        {rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}};
    // The remainder joins the last corner back to the first, closing the outline.
    for (int32_t i = 0; i < 4; ++i)
        channel->ops.DrawLine(channel, &corners[i], &corners[(i + 1) % 4]);
}

void DrawProgressBar(Channel *channel, ViewRect rect, double share, ColourRGB back,
                     ColourRGB fill) {
    const Point2 topLeft{rect.x, rect.y}, bottomRight{rect.x + rect.width, rect.y + rect.height};
    channel->ops.SetTextColours(channel, &back, nullptr);
    channel->ops.DrawRectangle(channel, &topLeft, &bottomRight);
    // With x 10, width 100 and share 0.25 the fill ends at 35. The share is used as given, so it
    // must lie in 0..1 for the fill to stay within the bar.
    const Point2 filled{rect.x + Round(rect.width * share), rect.y + rect.height};
    channel->ops.SetTextColours(channel, &fill, nullptr);
    channel->ops.DrawRectangle(channel, &topLeft, &filled);
}

void DrawBadge(Channel *channel, int32_t x, int32_t y, int32_t radius, double angle,
               ColourRGB colour) {
    constexpr int32_t kCorners = 8;
    Point2 points[kCorners];
    for (int32_t i = 0; i < kCorners; ++i) {
        // Corners are an eighth of a turn apart: with radius 10 and angle 0 the first lies at (10,
        // 0) from the centre and the second at (7, 7).
        double a = angle + kTwoPi * i / kCorners;
        points[i] = Point2{x + Round(radius * ExactCosine(a)), y + Round(radius * ExactSine(a))};
    }
    channel->ops.SetTextColours(channel, &colour, nullptr);
    channel->ops.DrawPolygon2D(channel, kCorners, points);
}

void PlaceCursor(Channel *channel, ViewRect area, int32_t frame, int32_t scale) {
    const ColourRGB colour = Colour(1.0, 0.3, 1.0);
    channel->ops.SetCursorVisible(channel, 1);
    // The style changes every 12 frames: a cross for frames 0 to 11, bars for 12 to 23, then the
    // cross again.
    channel->ops.SetCursorStyle(channel, (frame / 12) % 2 == 0 ? kCursorCross : kCursorBars,
                                9 * scale, &colour);
    // A slow loop around the middle of the area, where the scene is.
    const double halfWidth = area.width / 2.0, halfHeight = area.height / 2.0;
    const double phase = FramePhase(frame, 72);
    // The vertical swing runs at twice the phase, which makes a figure of eight. The factor stays
    // within 0.55 and 1.45, so in an area 640 wide x moves between 176 and 464 from its left edge.
    const Point2 onPath{area.x + Round(halfWidth * (1.0 + 0.45 * ExactCosine(phase))),
                        area.y + Round(halfHeight * (1.0 + 0.45 * ExactSine(2.0 * phase)))};
    // Placed a little off the path and nudged back: both calls at work.
    const Point2 placed{onPath.x - 3 * scale, onPath.y + 2 * scale};
    channel->ops.SetCursorPosition(channel, &placed);
    channel->ops.MoveCursor(channel, 3 * scale, -2 * scale);
}
