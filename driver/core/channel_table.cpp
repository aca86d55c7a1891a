// The channel operation table, in slot order: OpenChannel copies it whole
// into every channel it opens.
#include "channel.h"
#include "cursor.h"
#include "driver/images/image_store.h"
#include "driver/overlay/font_table.h"
#include "driver/overlay/shapes.h"
#include "driver/viewports/viewport_lifecycle.h"

// Routines bind to slots by position alone, so this order has to match the member order of
// ChannelOps. The compiler rejects a mismatched signature, but NoOp2, SelectChannelPalette, NoOp18
// and Present share one signature, and swapping two of them would compile and send the host's
// calls to the wrong routine.
const ChannelOps kChannelOps = {
    CloseChannelOperation, // 0
    GetImageSize,          // 1
    NoOp2,                 // 2
    DrawLine,              // 3
    LoadImage,             // 4
    LoadFont,              // 5
    SetCursorPosition,     // 6
    MoveCursor,            // 7
    CreateViewport,        // 8
    DrawPolygon2D,         // 9
    DrawRectangle,         // 10
    SelectChannelPalette,  // 11
    SetTextTransparent,    // 12
    SetTextColours,        // 13
    SetCursorStyle,        // 14
    SelectFont,            // 15
    SetImageAttributes,    // 16
    SetBufferMode,         // 17
    NoOp18,                // 18
    SetCursorVisible,      // 19
    Present,               // 20
    DrawString,            // 21
    UnloadImage,           // 22
};
