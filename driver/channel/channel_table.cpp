// The channel operation table, in slot order: OpenChannel copies it whole
// into every channel it opens.
#include "channel_operations.h"
#include "cursor.h"
#include "images/image_store.h"
#include "overlay/font_table.h"
#include "overlay/shapes.h"
#include "viewports/viewport_lifecycle.h"

namespace r3ddrv {

// Filled by slot name in slot order: a slot given out of order, or a
// routine of another signature, does not compile.
const ChannelOps kChannelOps = {
    .CloseChannel = CloseChannelOperation, // 0
    .GetImageSize = GetImageSize, // 1
    .NoOp2 = NoOp2, // 2
    .DrawLine = DrawLine, // 3
    .LoadImage = LoadImage, // 4
    .LoadFont = LoadFont, // 5
    .SetCursorPosition = SetCursorPosition, // 6
    .MoveCursor = MoveCursor, // 7
    .CreateViewport = CreateViewport, // 8
    .DrawPolygon2D = DrawPolygon2D, // 9
    .DrawRectangle = DrawRectangle, // 10
    .SelectChannelPalette = SelectChannelPalette, // 11
    .SetTextTransparent = SetTextTransparent, // 12
    .SetTextColours = SetTextColours, // 13
    .SetCursorStyle = SetCursorStyle, // 14
    .SelectFont = SelectFont, // 15
    .SetImageAttributes = SetImageAttributes, // 16
    .SetBufferMode = SetBufferMode, // 17
    .NoOp18 = NoOp18, // 18
    .SetCursorVisible = SetCursorVisible, // 19
    .Present = Present, // 20
    .DrawString = DrawString, // 21
    .UnloadImage = UnloadImage, // 22
};

} // namespace r3ddrv
