/* r3ddrv.h: the contract between a host engine and the r3ddrv display
 * driver, for hosts written in C99 or C++.
 *
 * The host loads the driver by name and finds three undecorated C functions
 * (Description, OpenChannel, CloseChannel); everything else is reached
 * through the operation slots the driver writes into records the host
 * allocates. The records are laid out byte for byte as a 32-bit host reads
 * them; on 4-byte pointers every offset below is checked at compile time.
 * Reserved members belong to the host: the driver never reads or writes them.
 * Every slot uses the C calling convention and returns an int32_t: a result
 * code, or 0 for an operation that only sets or draws. */
#ifndef R3DDRV_H
#define R3DDRV_H

/* The version of this contract and of the libraries built with it: the
 * build takes its version (the libraries' version resources, the package
 * name, r3dtrace --version) from these three lines. */
#define R3DDRV_VERSION_MAJOR 0
#define R3DDRV_VERSION_MINOR 1
#define R3DDRV_VERSION_PATCH 0

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The C calling convention, pinned on 32-bit Windows so that a host
 * compiled with another default (stdcall: /Gz, -mrtd) still calls every
 * export and slot as they are built; empty elsewhere. */
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define R3DDRV_CALL __cdecl
#else
#define R3DDRV_CALL
#endif

/* ------------------------------------------------------------- values */

/* A position in channel pixels. */
typedef struct Point2 {
    int32_t x;
    int32_t y;
} Point2;

/* A colour, components nominally in [0, 1]. */
typedef struct ColourRGB {
    float red;
    float green;
    float blue;
} ColourRGB;

/* The rendering library's colour word: red in the low byte, then green,
 * blue and alpha in the high byte (255: opaque). */
typedef uint32_t PackedColour;

/* Result codes of the operations that report a status. A nonzero code of
 * the host's image loader passes through LoadImage unchanged. */
typedef int32_t ResultCode;
enum {
    ResultOk = 0,
    ResultNoMemory = 1,
    ResultNoContext = 11,
    ResultFileFailure = 16, /* texture resampling or font file failure */
    ResultNoFrameBuffer = 19,
    ResultNoSuchImage = 22
};

/* The render-mode word of SetRenderMode: shading in bits 0-2 (4: smooth,
 * any other value: flat), the kind in bits 3-5, the depth field in bits
 * 9-11 (2: depth testing), bit 13 draws every wireframe edge. Other bits are
 * kept with the word and not interpreted. */
enum {
    RenderModeShadingMask = 0x7,
    RenderModeFlat = 0x0,
    RenderModeSmooth = 0x4,
    RenderModeKindMask = 0x38,
    RenderModeSolid = 0x00,
    RenderModePoints = 0x08,
    RenderModeWireframe = 0x10,
    RenderModeDepthFieldMask = 0xE00,
    RenderModeDepthTest = 0x400,
    RenderModeAllEdges = 0x2000
};

/* The kind argument of LoadImage. */
enum {
    ImageKindBackground = 0, /* into the image list, drawn behind viewports */
    ImageKindTexture = 2     /* uploaded as a texture of the channel */
};

/* ImageAttributes.flags of a texture. */
enum {
    ImageFlagBilinear = 0x1,     /* filtered (off: nearest texel) */
    ImageFlagNoModulation = 0x10 /* the texel replaces the polygon colour */
};

/* Channel.bufferMode and the argument of SetBufferMode. */
enum {
    BufferModeDouble = 1, /* draw into a back buffer that Present shows */
    BufferModeSingle = 2  /* any mode but 1 draws into the shown buffer */
};

/* Channel.cursorShape: other values draw nothing. */
enum { CursorShapeCross = 0, CursorShapeBars = 1 };

/* The id of the font every channel loads at open ("6x12.bdf"). */
enum { DefaultFontId = -1 };

enum { PolygonMaxVertices = 16, ChannelOpsSlotCount = 23, ViewportOpsSlotCount = 19 };

/* The host list service's header; twelve zero bytes are an empty list. */
typedef struct KeyedList {
    void *word[3];
} KeyedList;

struct HWND__;
struct ChannelState; /* the driver's own, never read by the host */
struct ViewportState;

typedef struct Channel Channel;
typedef struct Viewport Viewport;
typedef struct MarkerPoint MarkerPoint;
typedef struct ImageDesc ImageDesc;
typedef struct ImageAttributes ImageAttributes;

/* Always named struct Polygon: windows.h declares a function Polygon. */
struct Polygon;

/* Kept by hand: the formatter would write "int32_t(R3DDRV_CALL *slot)". */
/* clang-format off */
typedef void (R3DDRV_CALL *EmptySlot)(void);

/* ------------------------------------------------------ operation tables */

/* The 23 channel operations, in slot order, written by OpenChannel. */
typedef struct ChannelOps {
    /* 0: releases everything the channel holds, as CloseChannel */
    int32_t (R3DDRV_CALL *CloseChannel)(Channel *channel);
    /* 1: the loaded image's (else texture's) size; 0, or 22 when none */
    int32_t (R3DDRV_CALL *GetImageSize)(Channel *channel, int32_t id, int32_t *width,
                                        int32_t *height);
    /* 2: does nothing; 0 */
    int32_t (R3DDRV_CALL *NoOp2)(Channel *channel);
    /* 3: a line in the text colour */
    int32_t (R3DDRV_CALL *DrawLine)(Channel *channel, const Point2 *from, const Point2 *to);
    /* 4: loads an image file of kind ImageKind*; 0, 1, 16, or the loader's code */
    int32_t (R3DDRV_CALL *LoadImage)(Channel *channel, int32_t id, const char **nameRef,
                                     const ImageAttributes *attributes, int32_t kind);
    /* 5: loads a BDF font under an id; 0, 1, 16 */
    int32_t (R3DDRV_CALL *LoadFont)(Channel *channel, int32_t id, const char *name);
    /* 6, 7: the cursor position, absolute and relative */
    int32_t (R3DDRV_CALL *SetCursorPosition)(Channel *channel, const Point2 *position);
    int32_t (R3DDRV_CALL *MoveCursor)(Channel *channel, int32_t dx, int32_t dy);
    /* 8: fills the viewport's slots; its channel field set by the host; 0, 1 */
    int32_t (R3DDRV_CALL *CreateViewport)(Viewport *viewport);
    /* 9, 10: a filled polygon and a rectangle outline in the text colour */
    int32_t (R3DDRV_CALL *DrawPolygon2D)(Channel *channel, int32_t count, const Point2 *points);
    int32_t (R3DDRV_CALL *DrawRectangle)(Channel *channel, const Point2 *a, const Point2 *b);
    /* 11: realises the window's palette again; 0 */
    int32_t (R3DDRV_CALL *SelectChannelPalette)(Channel *channel);
    /* 12, 13: text drawn over its background or not; the two text colours */
    int32_t (R3DDRV_CALL *SetTextTransparent)(Channel *channel, int32_t flag);
    int32_t (R3DDRV_CALL *SetTextColours)(Channel *channel, const ColourRGB *text,
                                          const ColourRGB *background);
    /* 14: shape, size and colour of the cursor (a null colour keeps it) */
    int32_t (R3DDRV_CALL *SetCursorStyle)(Channel *channel, int32_t shape, int32_t size,
                                          const ColourRGB *colour);
    /* 15: selects a loaded font; nonzero when one is selected */
    int32_t (R3DDRV_CALL *SelectFont)(Channel *channel, int32_t id);
    /* 16: new attributes for a loaded texture; 0 */
    int32_t (R3DDRV_CALL *SetImageAttributes)(Channel *channel, int32_t id,
                                              const ImageAttributes *attributes);
    /* 17: BufferMode*: a new rendering context when the mode changes; 0, or
     * 11 when none could be made (the channel then draws nothing until a
     * later SetBufferMode succeeds) */
    int32_t (R3DDRV_CALL *SetBufferMode)(Channel *channel, int32_t mode);
    /* 18: does nothing; 0 */
    int32_t (R3DDRV_CALL *NoOp18)(Channel *channel);
    /* 19: shows or hides the cursor */
    int32_t (R3DDRV_CALL *SetCursorVisible)(Channel *channel, int32_t flag);
    /* 20: draws the cursor and shows the frame; 0 */
    int32_t (R3DDRV_CALL *Present)(Channel *channel);
    /* 21: text in the selected font, top-left at the position */
    int32_t (R3DDRV_CALL *DrawString)(Channel *channel, const Point2 *position, const char *text);
    /* 22: releases the image and the texture of an id */
    int32_t (R3DDRV_CALL *UnloadImage)(Channel *channel, int32_t id);
} ChannelOps;

/* The 19 viewport slots, written by CreateViewport. Slots 0 and 10 are
 * filled by SetRenderMode and must not be called before it. */
typedef struct ViewportOps {
    /* 0: a point marker; the last primitive's result */
    int32_t (R3DDRV_CALL *DrawPoint)(Viewport *viewport, const MarkerPoint *point);
    /* 1, 2: clear colour and/or depth, then draw the background image; 0 */
    int32_t (R3DDRV_CALL *Clear)(Viewport *viewport, int32_t colourFlag, int32_t depthFlag);
    int32_t (R3DDRV_CALL *ClearAlt)(Viewport *viewport, int32_t colourFlag, int32_t depthFlag);
    EmptySlot slot3;
    /* 4: releases the viewport's state and registration; 0 */
    int32_t (R3DDRV_CALL *DestroyViewport)(Viewport *viewport);
    EmptySlot slot5;
    /* 6: chooses the drawing routines; returns the mode word */
    int32_t (R3DDRV_CALL *SetRenderMode)(Viewport *viewport, int32_t mode);
    EmptySlot slot7;
    /* 8: copies the frame being drawn into the host's ImageDesc; 0, 1, 19.
     * The pixel and palette blocks are the host's to MMfree. */
    int32_t (R3DDRV_CALL *ReadFrame)(Viewport *viewport, ImageDesc *image);
    EmptySlot slot9;
    /* 10: one polygon; the primitive's result */
    int32_t (R3DDRV_CALL *DrawPolygon)(Viewport *viewport, const struct Polygon *polygon);
    EmptySlot slot11;
    EmptySlot slot12;
    /* 13 to 16: the background image: on or off, colour, image id, angles */
    int32_t (R3DDRV_CALL *EnableBackgroundImage)(Viewport *viewport, int32_t enable);
    int32_t (R3DDRV_CALL *SetBackgroundColour)(Viewport *viewport, const ColourRGB *colour);
    int32_t (R3DDRV_CALL *SetBackgroundImage)(Viewport *viewport, int32_t id);
    int32_t (R3DDRV_CALL *ScrollBackground)(Viewport *viewport, float firstAngle, float secondAngle,
                                            float unused);
    /* 17, 18: the viewport rectangle in channel pixels; 0 */
    int32_t (R3DDRV_CALL *SetViewportOrigin)(Viewport *viewport, int32_t x, int32_t y);
    int32_t (R3DDRV_CALL *SetViewportSize)(Viewport *viewport, int32_t width, int32_t height);
} ViewportOps;
/* clang-format on */

/* --------------------------------------------------------- host records */

/* One display output. Zeroed by the host before OpenChannel. */
struct Channel {
    uint8_t reserved0[4];
    struct ChannelState *state;
    uint8_t reserved8[4];
    ChannelOps ops;
    int32_t height;
    int32_t width;
    uint8_t reserved112[8];
    int32_t preset120;
    uint8_t reserved124[4];
    int32_t preset128;
    int32_t bufferMode;
    uint8_t reserved136[4];
    int32_t cursorVisible;
    int32_t cursorX;
    int32_t cursorY;
    uint8_t reserved152[12];
    PackedColour cursorColour;
    int32_t cursorSize;
    int32_t cursorShape;
    uint8_t reserved176[8];
    ColourRGB textColour;
    PackedColour textColourPacked;
    ColourRGB textBackground;
    PackedColour textBackgroundPacked;
    int32_t textTransparent;
    int32_t channelFlags;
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

/* The second argument of OpenChannel: the window to draw on. */
typedef struct OpenParams {
    uint8_t reserved0[4];
    int32_t width;
    int32_t height;
    uint8_t reserved12[8];
    struct HWND__ *const *windowRef;
} OpenParams;

typedef struct DisplayModeEntry {
    int32_t modeValueA;
    int32_t modeValueB;
    int32_t bitsPerPixel;
} DisplayModeEntry;

/* Filled by Description; the name and the mode array are the host's to
 * MMfree. */
typedef struct DriverDescription {
    uint8_t reserved0[4];
    char *name;
    int32_t modeCount;
    DisplayModeEntry *modes;
    int32_t capabilities;
} DriverDescription;

/* One view inside a channel. Zeroed by the host, channel set, then given to
 * the channel's CreateViewport. */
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
    Channel *channel;
    struct ViewportState *state;
};

/* A polygon vertex in the rendering library's window coordinates. */
typedef struct Vertex {
    float x;
    float y;
    float z;
    uint8_t reserved12[8];
    float w;
    uint8_t reserved24[12];
    ColourRGB colour;
    float u;
    float v;
} Vertex;

struct Polygon {
    int32_t vertexCount;
    Vertex vertices[PolygonMaxVertices];
    ColourRGB colour;
    uint8_t reserved912[56];
    int32_t edgeMask;
    uint8_t reserved972[4];
    int32_t textureId;
    uint8_t reserved980[4];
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

/* A frame or an image: rows of pitch bytes. */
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

/* Where a background image sits in the view angles, and a texture's
 * ImageFlag* bits. */
struct ImageAttributes {
    float horizontalAngle;
    float verticalAngle;
    float angularWidth;
    int32_t flags;
};

/* ------------------------------------------------------------ exports */

#if defined(R3DDRV_BUILD) && defined(_WIN32)
#define R3DDRV_API __declspec(dllexport)
#elif defined(R3DDRV_BUILD)
#define R3DDRV_API __attribute__((visibility("default")))
#else
#define R3DDRV_API
#endif

/* The three functions a host finds by name. */
R3DDRV_API int32_t R3DDRV_CALL Description(DriverDescription *description);
R3DDRV_API int32_t R3DDRV_CALL OpenChannel(Channel *channel, const OpenParams *params);
R3DDRV_API int32_t R3DDRV_CALL CloseChannel(Channel *channel);

/* Kept by hand: the formatter would write "int32_t(R3DDRV_CALL *slot)". */
/* clang-format off */
typedef int32_t (R3DDRV_CALL *DescriptionFunction)(DriverDescription *description);
typedef int32_t (R3DDRV_CALL *OpenChannelFunction)(Channel *channel, const OpenParams *params);
typedef int32_t (R3DDRV_CALL *CloseChannelFunction)(Channel *channel);
/* clang-format on */

/* ------------------------------------------------- the 32-bit layout */

#if defined(__cplusplus)
#define R3DDRV_STATIC_ASSERT(condition, text) static_assert(condition, text)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define R3DDRV_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#elif defined(__GNUC__)
/* C99 has no _Static_assert of its own; GCC and Clang take it as an extension. */
#define R3DDRV_STATIC_ASSERT(condition, text) __extension__ _Static_assert(condition, text)
#else
#define R3DDRV_ASSERT_NAME(line) r3ddrvLayoutCheck##line
#define R3DDRV_ASSERT_LINE(line) R3DDRV_ASSERT_NAME(line)
#define R3DDRV_STATIC_ASSERT(condition, text)                                                      \
    typedef char R3DDRV_ASSERT_LINE(__LINE__)[(condition) ? 1 : -1]
#endif

R3DDRV_STATIC_ASSERT(sizeof(ChannelOps) == ChannelOpsSlotCount * sizeof(void (*)(void)),
                     "23 channel slots");
R3DDRV_STATIC_ASSERT(sizeof(ViewportOps) == ViewportOpsSlotCount * sizeof(void (*)(void)),
                     "19 viewport slots");

#if UINTPTR_MAX == 0xFFFFFFFFu
#define R3DDRV_AT(record, field, offset)                                                           \
    R3DDRV_STATIC_ASSERT(offsetof(record, field) == (offset), #record "." #field " at " #offset)
R3DDRV_AT(Point2, x, 0);
R3DDRV_AT(Point2, y, 4);
R3DDRV_STATIC_ASSERT(sizeof(Point2) == 8, "Point2");
R3DDRV_AT(ColourRGB, red, 0);
R3DDRV_AT(ColourRGB, green, 4);
R3DDRV_AT(ColourRGB, blue, 8);
R3DDRV_STATIC_ASSERT(sizeof(ColourRGB) == 12, "ColourRGB");
R3DDRV_STATIC_ASSERT(sizeof(PackedColour) == 4, "PackedColour");
R3DDRV_STATIC_ASSERT(sizeof(KeyedList) == 12, "KeyedList");

R3DDRV_AT(Channel, reserved0, 0);
R3DDRV_AT(Channel, state, 4);
R3DDRV_AT(Channel, reserved8, 8);
R3DDRV_AT(Channel, ops, 12);
R3DDRV_STATIC_ASSERT(sizeof(ChannelOps) == 92, "ChannelOps");
R3DDRV_AT(Channel, height, 104);
R3DDRV_AT(Channel, width, 108);
R3DDRV_AT(Channel, reserved112, 112);
R3DDRV_AT(Channel, preset120, 120);
R3DDRV_AT(Channel, reserved124, 124);
R3DDRV_AT(Channel, preset128, 128);
R3DDRV_AT(Channel, bufferMode, 132);
R3DDRV_AT(Channel, reserved136, 136);
R3DDRV_AT(Channel, cursorVisible, 140);
R3DDRV_AT(Channel, cursorX, 144);
R3DDRV_AT(Channel, cursorY, 148);
R3DDRV_AT(Channel, reserved152, 152);
R3DDRV_AT(Channel, cursorColour, 164);
R3DDRV_AT(Channel, cursorSize, 168);
R3DDRV_AT(Channel, cursorShape, 172);
R3DDRV_AT(Channel, reserved176, 176);
R3DDRV_AT(Channel, textColour, 184);
R3DDRV_AT(Channel, textColourPacked, 196);
R3DDRV_AT(Channel, textBackground, 200);
R3DDRV_AT(Channel, textBackgroundPacked, 212);
R3DDRV_AT(Channel, textTransparent, 216);
R3DDRV_AT(Channel, channelFlags, 220);
R3DDRV_AT(Channel, redMask, 224);
R3DDRV_AT(Channel, redShift, 228);
R3DDRV_AT(Channel, redBits, 232);
R3DDRV_AT(Channel, reserved236, 236);
R3DDRV_AT(Channel, greenMask, 244);
R3DDRV_AT(Channel, greenShift, 248);
R3DDRV_AT(Channel, greenBits, 252);
R3DDRV_AT(Channel, reserved256, 256);
R3DDRV_AT(Channel, blueMask, 264);
R3DDRV_AT(Channel, blueShift, 268);
R3DDRV_AT(Channel, blueBits, 272);
R3DDRV_STATIC_ASSERT(sizeof(Channel) == 276, "Channel");

R3DDRV_AT(ChannelOps, CloseChannel, 0);
R3DDRV_AT(ChannelOps, GetImageSize, 4);
R3DDRV_AT(ChannelOps, NoOp2, 8);
R3DDRV_AT(ChannelOps, DrawLine, 12);
R3DDRV_AT(ChannelOps, LoadImage, 16);
R3DDRV_AT(ChannelOps, LoadFont, 20);
R3DDRV_AT(ChannelOps, SetCursorPosition, 24);
R3DDRV_AT(ChannelOps, MoveCursor, 28);
R3DDRV_AT(ChannelOps, CreateViewport, 32);
R3DDRV_AT(ChannelOps, DrawPolygon2D, 36);
R3DDRV_AT(ChannelOps, DrawRectangle, 40);
R3DDRV_AT(ChannelOps, SelectChannelPalette, 44);
R3DDRV_AT(ChannelOps, SetTextTransparent, 48);
R3DDRV_AT(ChannelOps, SetTextColours, 52);
R3DDRV_AT(ChannelOps, SetCursorStyle, 56);
R3DDRV_AT(ChannelOps, SelectFont, 60);
R3DDRV_AT(ChannelOps, SetImageAttributes, 64);
R3DDRV_AT(ChannelOps, SetBufferMode, 68);
R3DDRV_AT(ChannelOps, NoOp18, 72);
R3DDRV_AT(ChannelOps, SetCursorVisible, 76);
R3DDRV_AT(ChannelOps, Present, 80);
R3DDRV_AT(ChannelOps, DrawString, 84);
R3DDRV_AT(ChannelOps, UnloadImage, 88);

R3DDRV_AT(OpenParams, reserved0, 0);
R3DDRV_AT(OpenParams, width, 4);
R3DDRV_AT(OpenParams, height, 8);
R3DDRV_AT(OpenParams, reserved12, 12);
R3DDRV_AT(OpenParams, windowRef, 20);
R3DDRV_STATIC_ASSERT(sizeof(OpenParams) == 24, "OpenParams");

R3DDRV_AT(DriverDescription, reserved0, 0);
R3DDRV_AT(DriverDescription, name, 4);
R3DDRV_AT(DriverDescription, modeCount, 8);
R3DDRV_AT(DriverDescription, modes, 12);
R3DDRV_AT(DriverDescription, capabilities, 16);
R3DDRV_STATIC_ASSERT(sizeof(DriverDescription) == 20, "DriverDescription");

R3DDRV_AT(DisplayModeEntry, modeValueA, 0);
R3DDRV_AT(DisplayModeEntry, modeValueB, 4);
R3DDRV_AT(DisplayModeEntry, bitsPerPixel, 8);
R3DDRV_STATIC_ASSERT(sizeof(DisplayModeEntry) == 12, "DisplayModeEntry");

R3DDRV_AT(Viewport, ops, 0);
R3DDRV_STATIC_ASSERT(sizeof(ViewportOps) == 76, "ViewportOps");
R3DDRV_AT(Viewport, reserved76, 76);
R3DDRV_AT(Viewport, renderMode, 136);
R3DDRV_AT(Viewport, height, 140);
R3DDRV_AT(Viewport, width, 144);
R3DDRV_AT(Viewport, originX, 148);
R3DDRV_AT(Viewport, originY, 152);
R3DDRV_AT(Viewport, reserved156, 156);
R3DDRV_AT(Viewport, solidWeights, 160);
R3DDRV_AT(Viewport, outlineWeights, 168);
R3DDRV_AT(Viewport, viewportFlags, 176);
R3DDRV_AT(Viewport, channel, 180);
R3DDRV_AT(Viewport, state, 184);
R3DDRV_STATIC_ASSERT(sizeof(Viewport) == 188, "Viewport");

R3DDRV_AT(ViewportOps, DrawPoint, 0);
R3DDRV_AT(ViewportOps, Clear, 4);
R3DDRV_AT(ViewportOps, ClearAlt, 8);
R3DDRV_AT(ViewportOps, slot3, 12);
R3DDRV_AT(ViewportOps, DestroyViewport, 16);
R3DDRV_AT(ViewportOps, slot5, 20);
R3DDRV_AT(ViewportOps, SetRenderMode, 24);
R3DDRV_AT(ViewportOps, slot7, 28);
R3DDRV_AT(ViewportOps, ReadFrame, 32);
R3DDRV_AT(ViewportOps, slot9, 36);
R3DDRV_AT(ViewportOps, DrawPolygon, 40);
R3DDRV_AT(ViewportOps, slot11, 44);
R3DDRV_AT(ViewportOps, slot12, 48);
R3DDRV_AT(ViewportOps, EnableBackgroundImage, 52);
R3DDRV_AT(ViewportOps, SetBackgroundColour, 56);
R3DDRV_AT(ViewportOps, SetBackgroundImage, 60);
R3DDRV_AT(ViewportOps, ScrollBackground, 64);
R3DDRV_AT(ViewportOps, SetViewportOrigin, 68);
R3DDRV_AT(ViewportOps, SetViewportSize, 72);

R3DDRV_AT(struct Polygon, vertexCount, 0);
R3DDRV_AT(struct Polygon, vertices, 4);
R3DDRV_AT(struct Polygon, colour, 900);
R3DDRV_AT(struct Polygon, reserved912, 912);
R3DDRV_AT(struct Polygon, edgeMask, 968);
R3DDRV_AT(struct Polygon, reserved972, 972);
R3DDRV_AT(struct Polygon, textureId, 976);
R3DDRV_AT(struct Polygon, reserved980, 980);
R3DDRV_AT(struct Polygon, transparency, 984);
R3DDRV_STATIC_ASSERT(sizeof(struct Polygon) == 988, "Polygon");

R3DDRV_AT(Vertex, x, 0);
R3DDRV_AT(Vertex, y, 4);
R3DDRV_AT(Vertex, z, 8);
R3DDRV_AT(Vertex, reserved12, 12);
R3DDRV_AT(Vertex, w, 20);
R3DDRV_AT(Vertex, reserved24, 24);
R3DDRV_AT(Vertex, colour, 36);
R3DDRV_AT(Vertex, u, 48);
R3DDRV_AT(Vertex, v, 52);
R3DDRV_STATIC_ASSERT(sizeof(Vertex) == 56, "Vertex");

R3DDRV_AT(MarkerPoint, reserved0, 0);
R3DDRV_AT(MarkerPoint, x, 12);
R3DDRV_AT(MarkerPoint, y, 16);
R3DDRV_AT(MarkerPoint, z, 20);
R3DDRV_AT(MarkerPoint, colour, 24);
R3DDRV_AT(MarkerPoint, halfSize, 36);
R3DDRV_STATIC_ASSERT(sizeof(MarkerPoint) == 40, "MarkerPoint");

R3DDRV_AT(ImageDesc, pixels, 0);
R3DDRV_AT(ImageDesc, pitch, 4);
R3DDRV_AT(ImageDesc, width, 8);
R3DDRV_AT(ImageDesc, height, 12);
R3DDRV_AT(ImageDesc, bytesPerPixel, 16);
R3DDRV_AT(ImageDesc, redMask, 20);
R3DDRV_AT(ImageDesc, greenMask, 24);
R3DDRV_AT(ImageDesc, blueMask, 28);
R3DDRV_AT(ImageDesc, palette, 32);
R3DDRV_AT(ImageDesc, paletteCount, 36);
R3DDRV_STATIC_ASSERT(sizeof(ImageDesc) == 40, "ImageDesc");

R3DDRV_AT(ImageAttributes, horizontalAngle, 0);
R3DDRV_AT(ImageAttributes, verticalAngle, 4);
R3DDRV_AT(ImageAttributes, angularWidth, 8);
R3DDRV_AT(ImageAttributes, flags, 12);
R3DDRV_STATIC_ASSERT(sizeof(ImageAttributes) == 16, "ImageAttributes");
#undef R3DDRV_AT
#endif

#ifdef __cplusplus
}
#endif

#endif /* R3DDRV_H */
