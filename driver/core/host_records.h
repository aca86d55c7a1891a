// The records the host and the driver exchange: value types, the host's
// records laid out byte for byte as the 32-bit host reads them, the driver's
// own per-channel and per-viewport records, the two operation tables and the
// result codes. Reserved members belong to the host and are never touched.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver/bindings/render_library.h"

// Fixes the memory layout through which the host and the driver work on the same records. The host
// calls the driver through the function tables embedded in Channel and Viewport, and both sides
// read and write the plain fields around them. Each of those two records carries a state pointer
// to a private driver record, and a viewport also points back to its channel, which leads to the
// rendering context. Compile-time checks at the end hold the slot counts on every target, and the
// byte offsets where pointers take four bytes.
struct HWND__;
struct HDC__;

// ---------------------------------------------------------------- values

struct Point2 {
    int32_t x;
    int32_t y;
};

// Components run from 0 to 1. With alpha 255, red 1.0, green 0.5 and blue 0 pack to 255 + 127 *
// 256 + 0 + 255 * 16777216, which is 0xFF007FFF; the product 127.5 is truncated, not rounded.
struct ColourRGB {
    float red;
    float green;
    float blue;
};

// Red in the low byte, then green, blue and alpha in the high byte.
typedef uint32_t PackedColour;

// The bare numbers beside the slots below are these values. The fixed 32-bit type lets an
// operation return them directly as its int32_t status. LoadImage can also pass on a loader's own
// code, so a caller should not assume that every status is listed here.
enum ResultCode : int32_t {
    ResultOk = 0,
    ResultNoMemory = 1,
    ResultNoContext = 11,
    ResultFileFailure = 16,
    ResultNoFrameBuffer = 19,
    ResultNoSuchImage = 22,
};

// The host list service's header; twelve zero bytes on the host are empty.
struct KeyedList {
    // Pointer-sized words, so the header takes 12 bytes with 4-byte pointers and 24 with 8-byte
    // ones.
    void *word[3];
};

// Names alone are enough for the pointers in the two tables. The tables themselves are embedded by
// value in Channel and Viewport, so they have to be complete before those records are defined.
struct Channel;
struct Viewport;
struct Polygon;
struct MarkerPoint;
struct ImageDesc;
struct ImageAttributes;
struct ChannelState;
struct ViewportState;
struct FontEntry;

// Stands in for a slot without a known signature: it has the width of any other function pointer
// and so keeps the slots after it in place.
typedef void (*EmptySlot)(void);

// The 23 channel operations, in slot order. Every slot is filled by
// OpenChannel; operations without a status of their own return 0.
struct ChannelOps {
    int32_t (*CloseChannel)(Channel *channel);                                   // 0: releases everything
    int32_t (*GetImageSize)(Channel *channel, int32_t id, int32_t *width, int32_t *height); // 1: 0; 22
    int32_t (*NoOp2)(Channel *channel);                                          // 2: 0
    int32_t (*DrawLine)(Channel *channel, const Point2 *from, const Point2 *to); // 3: text colour
    // The name arrives through a pointer to a pointer, one step further away than in LoadFont,
    // which takes the string itself.
    int32_t (*LoadImage)(Channel *channel, int32_t id, const char **nameRef,
                         const ImageAttributes *attributes, int32_t kind);       // 4: 0; 1; 16; loader code
    int32_t (*LoadFont)(Channel *channel, int32_t id, const char *name);        // 5: 0; 1; 16
    int32_t (*SetCursorPosition)(Channel *channel, const Point2 *position);      // 6
    int32_t (*MoveCursor)(Channel *channel, int32_t dx, int32_t dy);             // 7
    // The one channel slot that receives a Viewport. ContextOf reaches the context through
    // viewport->channel, so that field has to be set before it is used.
    int32_t (*CreateViewport)(Viewport *viewport);                               // 8: 0; 1
    int32_t (*DrawPolygon2D)(Channel *channel, int32_t count, const Point2 *points); // 9
    int32_t (*DrawRectangle)(Channel *channel, const Point2 *a, const Point2 *b); // 10
    int32_t (*SelectChannelPalette)(Channel *channel);                           // 11: 0
    int32_t (*SetTextTransparent)(Channel *channel, int32_t flag);               // 12
    int32_t (*SetTextColours)(Channel *channel, const ColourRGB *text,
                              const ColourRGB *background);                      // 13
    // A null colour keeps the present cursor colour; shape and size are stored either way.
    int32_t (*SetCursorStyle)(Channel *channel, int32_t shape, int32_t size,
                              const ColourRGB *colour);                          // 14
    // The result is a truth value, not a ResultCode: 0 means that nothing was selected, where for
    // most other slots 0 means success.
    int32_t (*SelectFont)(Channel *channel, int32_t id);                         // 15: nonzero when selected
    int32_t (*SetImageAttributes)(Channel *channel, int32_t id,
                                  const ImageAttributes *attributes);            // 16: 0
    int32_t (*SetBufferMode)(Channel *channel, int32_t mode);                    // 17: 0
    int32_t (*NoOp18)(Channel *channel);                                         // 18: 0
    int32_t (*SetCursorVisible)(Channel *channel, int32_t flag);                 // 19
    int32_t (*Present)(Channel *channel);                                        // 20: 0
    int32_t (*DrawString)(Channel *channel, const Point2 *position, const char *text); // 21
    int32_t (*UnloadImage)(Channel *channel, int32_t id);                        // 22
};

// The 19 viewport slots. Slots 0 and 10 stay empty until SetRenderMode.
struct ViewportOps {
    int32_t (*DrawPoint)(Viewport *viewport, const struct MarkerPoint *point);   // 0: last call's result
    int32_t (*Clear)(Viewport *viewport, int32_t colourFlag, int32_t depthFlag);  // 1: 0
    int32_t (*ClearAlt)(Viewport *viewport, int32_t colourFlag, int32_t depthFlag); // 2: 0
    EmptySlot slot3;
    int32_t (*DestroyViewport)(Viewport *viewport);                               // 4: 0
    EmptySlot slot5;
    // DrawPoint and DrawPolygon can be called only after this slot has run. Its result is the
    // mode, so a nonzero value is no sign of failure.
    int32_t (*SetRenderMode)(Viewport *viewport, int32_t mode);                   // 6: the mode word
    EmptySlot slot7;
    int32_t (*ReadFrame)(Viewport *viewport, struct ImageDesc *image);            // 8: 0; 1; 19
    EmptySlot slot9;
    int32_t (*DrawPolygon)(Viewport *viewport, const struct Polygon *polygon);    // 10: primitive's result
    EmptySlot slot11;
    EmptySlot slot12;
    int32_t (*EnableBackgroundImage)(Viewport *viewport, int32_t enable);         // 13
    int32_t (*SetBackgroundColour)(Viewport *viewport, const ColourRGB *colour);  // 14: state call's result
    int32_t (*SetBackgroundImage)(Viewport *viewport, int32_t id);                // 15
    int32_t (*ScrollBackground)(Viewport *viewport, float firstAngle, float secondAngle,
                                float unused);                                    // 16
    int32_t (*SetViewportOrigin)(Viewport *viewport, int32_t x, int32_t y);       // 17: 0
    int32_t (*SetViewportSize)(Viewport *viewport, int32_t width, int32_t height); // 18: 0
};

// ---------------------------------------------------------------- host records

struct Channel {
    // The number in a reserved member's name is its byte offset with 4-byte pointers: reserved112
    // spans bytes 112 to 119, and preset120 comes next. Resizing one shifts every field after it.
    uint8_t reserved0[4];
    // StateOf and ContextOf follow this pointer without a null test, so it has to be set before
    // any operation that draws.
    ChannelState *state;
    uint8_t reserved8[4];
    // Held by value, so each channel has its own copy. It covers bytes 12 to 103, which puts
    // Present, slot 20, at byte 12 + 80 = 92 of the channel.
    ChannelOps ops;
    // Height comes before width here and in Viewport, but after it in OpenParams and ImageDesc, so
    // these pairs cannot be copied as a block.
    int32_t height;
    int32_t width;
    uint8_t reserved112[8];
    int32_t preset120;
    uint8_t reserved124[4];
    int32_t preset128;
    int32_t bufferMode;
    uint8_t reserved136[4];
    // Stored as given; DrawCursor treats any nonzero value as visible.
    int32_t cursorVisible;
    // The two setters clamp differently. On a width of 640, SetCursorPosition with x = -5 gives
    // 639 because it compares unsigned, while MoveCursor by -5 from 3 gives 0.
    int32_t cursorX;
    int32_t cursorY;
    uint8_t reserved152[12];
    // Clamped before packing and given alpha 255, so no component carries into its neighbour.
    PackedColour cursorColour;
    // The reach from the centre to each side: size 5 at x = 100 spans 95 to 105.
    int32_t cursorSize;
    // 0 draws a cross and 1 draws two horizontal bars; for any other value DrawCursor draws no
    // lines.
    int32_t cursorShape;
    uint8_t reserved176[8];
    // The text colour and its background are each held twice, as floats and packed. Writing one
    // form does not update the other.
    ColourRGB textColour;
    PackedColour textColourPacked;
    ColourRGB textBackground;
    PackedColour textBackgroundPacked;
    int32_t textTransparent;
    int32_t channelFlags;
    // The red, green and blue groups have the same three fields and start 20 bytes apart, at 224,
    // 244 and 264.
    uint32_t redMask;
    int32_t redShift;
    int32_t redBits;
    uint8_t reserved236[8];
    uint32_t greenMask;
    int32_t greenShift;
    int32_t greenBits;
    uint8_t reserved256[8];
    uint32_t blueMask;
    int32_t blueShift;
    int32_t blueBits;
};

struct OpenParams {
    uint8_t reserved0[4];
    int32_t width;
    int32_t height;
    uint8_t reserved12[8];
    // Points to where the window handle is stored, so it takes one dereference to get the handle.
    struct HWND__ *const *windowRef;
};

struct DisplayModeEntry {
    int32_t modeValueA;
    int32_t modeValueB;
    int32_t bitsPerPixel;
};

struct DriverDescription {
    uint8_t reserved0[4];
    // Description fills this with a copy from MMstrdup and modes with a block from MMmalloc, so
    // both belong to that allocator and not to the C runtime's free.
    char *name;
    // Has to equal the number of entries behind modes, as nothing in the array marks its end.
    int32_t modeCount;
    DisplayModeEntry *modes;
    int32_t capabilities;
};

struct Viewport {
    ViewportOps ops;
    uint8_t reserved76[60];
    int32_t renderMode;
    int32_t height;
    int32_t width;
    int32_t originX;
    int32_t originY;
    uint8_t reserved156[4];
    float solidWeights[2];
    float outlineWeights[2];
    int32_t viewportFlags;
    // ContextOf(viewport) goes from here to channel->state->renderContext, so the channel and its
    // state have to outlive the viewport's use of the context.
    Channel *channel;
    ViewportState *state;
};

struct Vertex {
    float x;
    float y;
    float z;
    uint8_t reserved12[8];
    // Eight reserved bytes separate w from z, so the four coordinates cannot be read as one
    // float[4].
    float w;
    uint8_t reserved24[12];
    ColourRGB colour;
    float u;
    float v;
};

enum : int32_t { PolygonMaxVertices = 16 };

// All 16 vertices are always present, so a triangle takes as much room as a full polygon, and
// vertexCount must not exceed 16. The array ends at 4 + 16 * 56 = 900, where colour begins.
struct Polygon {
    int32_t vertexCount;
    Vertex vertices[PolygonMaxVertices];
    ColourRGB colour;
    uint8_t reserved912[56];
    int32_t edgeMask;
    uint8_t reserved972[4];
    int32_t textureId;
    uint8_t reserved980[4];
    // The inverse of alpha: AlphaOf turns 0 into 255, 0.25 into 191 and 1 into 0.
    float transparency;
};

struct MarkerPoint {
    uint8_t reserved0[12];
    float x;
    float y;
    float z;
    ColourRGB colour;
    float halfSize;
};

// ReadFrame takes this record through a non-const pointer, so it can write to it, unlike the
// polygon and marker records, which are passed as const.
struct ImageDesc {
    void *pixels;
    int32_t pitch;
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint8_t *palette;
    int32_t paletteCount;
};

struct ImageAttributes {
    float horizontalAngle;
    float verticalAngle;
    float angularWidth;
    int32_t flags;
};

// ---------------------------------------------------------------- driver records

struct ChannelState {
    // The host holds only a pointer to this record, so its members carry no offset checks and can
    // be rearranged without changing the host's layout.
    struct HWND__ *window;
    struct HDC__ *deviceContext;
    R3dContext renderContext;
    // Textures and images are keyed by the same ids but are separate lists, so finding an id in
    // one says nothing about the other.
    KeyedList textures;  // TextureEntry, key = image id
    KeyedList images;    // ImageEntry, key = image id
    KeyedList viewports; // ViewportEntry, key chosen by the list service
    // The default font uses key -1, DefaultFontId, so that id is taken in every channel.
    KeyedList fonts;     // FontEntry, key = font id
    // An address, not an id: it has to be redirected before the entry it points to is freed.
    FontEntry *selectedFont;
};

struct ImageEntry; // images/image_entries.h

struct ViewportState {
    // Image and font ids are given by the caller, but the list service picks a viewport's key, so
    // it cannot be worked out again from the viewport.
    int32_t listKey;
    int32_t backgroundEnabled;
    int32_t backgroundImageId;
    ColourRGB backgroundColour;
    ImageEntry *backgroundImage;
    int32_t backgroundX;
    int32_t backgroundY;
};

// Refers to the host's record and does not copy it, so changes to the viewport are seen through
// the list.
struct ViewportEntry {
    Viewport *viewport;
};

enum : int32_t { ChannelOpsSlotCount = 23, ViewportOpsSlotCount = 19 };

// Catches a slot added or dropped at any pointer width, but not two slots swapped, since the size
// stays the same.
static_assert(sizeof(ChannelOps) == ChannelOpsSlotCount * sizeof(void *), "23 channel slots");
static_assert(sizeof(ViewportOps) == ViewportOpsSlotCount * sizeof(void *), "19 viewport slots");

// On 4-byte pointers the records are exactly the host's.
#if UINTPTR_MAX == 0xFFFFFFFFu
#define HOST_AT(record, field, offset) \
    static_assert(offsetof(record, field) == (offset), #record "." #field " at " #offset)
// Checked only with 4-byte pointers because wider ones move the fields: Channel.state sits at 4
// here but would be aligned to 8 on a 64-bit target.
HOST_AT(Point2, x, 0);
HOST_AT(Point2, y, 4);
static_assert(sizeof(Point2) == 8);
HOST_AT(ColourRGB, red, 0);
HOST_AT(ColourRGB, green, 4);
HOST_AT(ColourRGB, blue, 8);
static_assert(sizeof(ColourRGB) == 12);
static_assert(sizeof(PackedColour) == 4);
static_assert(sizeof(KeyedList) == 12);

HOST_AT(Channel, reserved0, 0);
HOST_AT(Channel, state, 4);
HOST_AT(Channel, reserved8, 8);
HOST_AT(Channel, ops, 12);
static_assert(sizeof(ChannelOps) == 92);
HOST_AT(Channel, height, 104);
HOST_AT(Channel, width, 108);
HOST_AT(Channel, reserved112, 112);
HOST_AT(Channel, preset120, 120);
HOST_AT(Channel, reserved124, 124);
HOST_AT(Channel, preset128, 128);
HOST_AT(Channel, bufferMode, 132);
HOST_AT(Channel, reserved136, 136);
HOST_AT(Channel, cursorVisible, 140);
HOST_AT(Channel, cursorX, 144);
HOST_AT(Channel, cursorY, 148);
HOST_AT(Channel, reserved152, 152);
HOST_AT(Channel, cursorColour, 164);
HOST_AT(Channel, cursorSize, 168);
HOST_AT(Channel, cursorShape, 172);
HOST_AT(Channel, reserved176, 176);
HOST_AT(Channel, textColour, 184);
HOST_AT(Channel, textColourPacked, 196);
HOST_AT(Channel, textBackground, 200);
HOST_AT(Channel, textBackgroundPacked, 212);
HOST_AT(Channel, textTransparent, 216);
HOST_AT(Channel, channelFlags, 220);
HOST_AT(Channel, redMask, 224);
HOST_AT(Channel, redShift, 228);
HOST_AT(Channel, redBits, 232);
HOST_AT(Channel, reserved236, 236);
HOST_AT(Channel, greenMask, 244);
HOST_AT(Channel, greenShift, 248);
HOST_AT(Channel, greenBits, 252);
HOST_AT(Channel, reserved256, 256);
HOST_AT(Channel, blueMask, 264);
HOST_AT(Channel, blueShift, 268);
HOST_AT(Channel, blueBits, 272);
// The last field starts at 272 and takes 4 bytes. The size check also catches a member appended
// after it, which no offset check would notice.
static_assert(sizeof(Channel) == 276);

// Each offset is the slot number times 4, as in 20 * 4 = 80 for Present. This catches members
// declared in the wrong order even when their signatures agree.
HOST_AT(ChannelOps, CloseChannel, 0);
HOST_AT(ChannelOps, GetImageSize, 4);
HOST_AT(ChannelOps, NoOp2, 8);
HOST_AT(ChannelOps, DrawLine, 12);
HOST_AT(ChannelOps, LoadImage, 16);
HOST_AT(ChannelOps, LoadFont, 20);
HOST_AT(ChannelOps, SetCursorPosition, 24);
HOST_AT(ChannelOps, MoveCursor, 28);
HOST_AT(ChannelOps, CreateViewport, 32);
HOST_AT(ChannelOps, DrawPolygon2D, 36);
HOST_AT(ChannelOps, DrawRectangle, 40);
HOST_AT(ChannelOps, SelectChannelPalette, 44);
HOST_AT(ChannelOps, SetTextTransparent, 48);
HOST_AT(ChannelOps, SetTextColours, 52);
HOST_AT(ChannelOps, SetCursorStyle, 56);
HOST_AT(ChannelOps, SelectFont, 60);
HOST_AT(ChannelOps, SetImageAttributes, 64);
HOST_AT(ChannelOps, SetBufferMode, 68);
HOST_AT(ChannelOps, NoOp18, 72);
HOST_AT(ChannelOps, SetCursorVisible, 76);
HOST_AT(ChannelOps, Present, 80);
HOST_AT(ChannelOps, DrawString, 84);
HOST_AT(ChannelOps, UnloadImage, 88);

HOST_AT(OpenParams, reserved0, 0);
HOST_AT(OpenParams, width, 4);
HOST_AT(OpenParams, height, 8);
HOST_AT(OpenParams, reserved12, 12);
HOST_AT(OpenParams, windowRef, 20);
static_assert(sizeof(OpenParams) == 24);

HOST_AT(DriverDescription, reserved0, 0);
HOST_AT(DriverDescription, name, 4);
HOST_AT(DriverDescription, modeCount, 8);
HOST_AT(DriverDescription, modes, 12);
HOST_AT(DriverDescription, capabilities, 16);
static_assert(sizeof(DriverDescription) == 20);

HOST_AT(DisplayModeEntry, modeValueA, 0);
HOST_AT(DisplayModeEntry, modeValueB, 4);
HOST_AT(DisplayModeEntry, bitsPerPixel, 8);
static_assert(sizeof(DisplayModeEntry) == 12);

HOST_AT(Viewport, ops, 0);
static_assert(sizeof(ViewportOps) == 76);
HOST_AT(Viewport, reserved76, 76);
HOST_AT(Viewport, renderMode, 136);
HOST_AT(Viewport, height, 140);
HOST_AT(Viewport, width, 144);
HOST_AT(Viewport, originX, 148);
HOST_AT(Viewport, originY, 152);
HOST_AT(Viewport, reserved156, 156);
HOST_AT(Viewport, solidWeights, 160);
HOST_AT(Viewport, outlineWeights, 168);
HOST_AT(Viewport, viewportFlags, 176);
HOST_AT(Viewport, channel, 180);
HOST_AT(Viewport, state, 184);
static_assert(sizeof(Viewport) == 188);

HOST_AT(ViewportOps, DrawPoint, 0);
HOST_AT(ViewportOps, Clear, 4);
HOST_AT(ViewportOps, ClearAlt, 8);
HOST_AT(ViewportOps, slot3, 12);
HOST_AT(ViewportOps, DestroyViewport, 16);
HOST_AT(ViewportOps, slot5, 20);
HOST_AT(ViewportOps, SetRenderMode, 24);
HOST_AT(ViewportOps, slot7, 28);
HOST_AT(ViewportOps, ReadFrame, 32);
HOST_AT(ViewportOps, slot9, 36);
HOST_AT(ViewportOps, DrawPolygon, 40);
HOST_AT(ViewportOps, slot11, 44);
HOST_AT(ViewportOps, slot12, 48);
HOST_AT(ViewportOps, EnableBackgroundImage, 52);
HOST_AT(ViewportOps, SetBackgroundColour, 56);
HOST_AT(ViewportOps, SetBackgroundImage, 60);
HOST_AT(ViewportOps, ScrollBackground, 64);
HOST_AT(ViewportOps, SetViewportOrigin, 68);
HOST_AT(ViewportOps, SetViewportSize, 72);

// The struct keyword selects the type even where a function named Polygon is in scope, as with the
// Windows GDI headers.
HOST_AT(struct Polygon, vertexCount, 0);
HOST_AT(struct Polygon, vertices, 4);
HOST_AT(struct Polygon, colour, 900);
HOST_AT(struct Polygon, reserved912, 912);
HOST_AT(struct Polygon, edgeMask, 968);
HOST_AT(struct Polygon, reserved972, 972);
HOST_AT(struct Polygon, textureId, 976);
HOST_AT(struct Polygon, reserved980, 980);
HOST_AT(struct Polygon, transparency, 984);
static_assert(sizeof(struct Polygon) == 988);

HOST_AT(Vertex, x, 0);
HOST_AT(Vertex, y, 4);
HOST_AT(Vertex, z, 8);
HOST_AT(Vertex, reserved12, 12);
HOST_AT(Vertex, w, 20);
HOST_AT(Vertex, reserved24, 24);
HOST_AT(Vertex, colour, 36);
HOST_AT(Vertex, u, 48);
HOST_AT(Vertex, v, 52);
// This size is also the step between vertices in Polygon, so an error here would misplace every
// vertex after the first.
static_assert(sizeof(Vertex) == 56);

HOST_AT(MarkerPoint, reserved0, 0);
HOST_AT(MarkerPoint, x, 12);
HOST_AT(MarkerPoint, y, 16);
HOST_AT(MarkerPoint, z, 20);
HOST_AT(MarkerPoint, colour, 24);
HOST_AT(MarkerPoint, halfSize, 36);
static_assert(sizeof(MarkerPoint) == 40);

HOST_AT(ImageDesc, pixels, 0);
HOST_AT(ImageDesc, pitch, 4);
HOST_AT(ImageDesc, width, 8);
HOST_AT(ImageDesc, height, 12);
HOST_AT(ImageDesc, bytesPerPixel, 16);
HOST_AT(ImageDesc, redMask, 20);
HOST_AT(ImageDesc, greenMask, 24);
HOST_AT(ImageDesc, blueMask, 28);
HOST_AT(ImageDesc, palette, 32);
HOST_AT(ImageDesc, paletteCount, 36);
static_assert(sizeof(ImageDesc) == 40);

HOST_AT(ImageAttributes, horizontalAngle, 0);
HOST_AT(ImageAttributes, verticalAngle, 4);
HOST_AT(ImageAttributes, angularWidth, 8);
HOST_AT(ImageAttributes, flags, 12);
static_assert(sizeof(ImageAttributes) == 16);
#undef HOST_AT
#endif
