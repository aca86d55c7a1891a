// The driver's own records behind the host's: the per-channel and
// per-viewport state the host reaches only through their `state` fields,
// and the viewport list's entry.
#pragma once

#include <stdint.h>

#include "r3d.h"
#include "r3ddrv.h"

struct HWND__;
struct HDC__;

namespace r3ddrv {

struct FontEntry;
struct ImageEntry;

} // namespace r3ddrv

struct ChannelState {
    struct HWND__ *window;
    struct HDC__ *deviceContext;
    R3dContext renderContext;
    KeyedList textures;  // TextureEntry, key = image id
    KeyedList images;    // ImageEntry, key = image id
    KeyedList viewports; // ViewportEntry, key chosen by the list service
    KeyedList fonts;     // FontEntry, key = font id
    r3ddrv::FontEntry *selectedFont;
};

struct ViewportState {
    int32_t listKey;
    int32_t backgroundEnabled;
    int32_t backgroundImageId;
    ColourRGB backgroundColour;
    r3ddrv::ImageEntry *backgroundImage;
    int32_t backgroundX;
    int32_t backgroundY;
};

namespace r3ddrv {

struct ViewportEntry {
    Viewport *viewport;
};

} // namespace r3ddrv
