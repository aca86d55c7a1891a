/* r3d.h as a C99 caller compiles it with nothing before it (or, on Windows,
 * after windows.h): every call, code and record, under -std=c99 -pedantic
 * -Wall -Werror on each target. The include path holds r3d.h's folder alone,
 * so a header it needs and does not include stops the build. */
#if defined(_WIN32) && !defined(HEADER_CHECK_ALONE)
#include <windows.h>
#endif
#include "r3d.h"

#include <stddef.h>

#define CHECK_NAME(line) r3dHeaderCheck##line
#define CHECK_LINE(line) CHECK_NAME(line)
#define CHECK(condition) typedef char CHECK_LINE(__LINE__)[(condition) ? 1 : -1]

/* The vertex records a caller lays out for each format. */
typedef struct OverlayVertex {
    int32_t x, y, z;
} OverlayVertex;
typedef struct ColourVertex {
    float x, y, z, red, green, blue, alpha;
} ColourVertex;
typedef struct TextureColourVertex {
    float x, y, z, w, u, v, red, green, blue, alpha;
} TextureColourVertex;
CHECK(sizeof(OverlayVertex) == R3dFormatOverlayBytes);
CHECK(sizeof(ColourVertex) == R3dFormatPositionColourBytes);
CHECK(sizeof(TextureColourVertex) == R3dFormatPositionTextureColourBytes);

/* The state bits are one bit each and fit the 32-bit state word. */
#define ALL_BITS(op)                                                                               \
    (R3dBitGouraud op R3dBitTexture op R3dBitBilinear op R3dBitDepth op R3dBitPerspective op       \
         R3dBitBlend op R3dBitCullBack op R3dBitAlphaTest op R3dBitModulate op R3dBitViewportClip)
CHECK(sizeof(R3dStateBits) == 4 && ALL_BITS(+) == ALL_BITS(|));
CHECK((R3dDepthFarther | R3dDepthSame | R3dDepthNearer) == 7);

#if UINTPTR_MAX == 0xFFFFFFFFu
/* The record the driver reads, as a 32-bit caller lays it out. */
CHECK(offsetof(FrameBufferInfo, pixels) == 0);
CHECK(offsetof(FrameBufferInfo, width) == 4);
CHECK(offsetof(FrameBufferInfo, height) == 6);
CHECK(offsetof(FrameBufferInfo, bitsPerPixel) == 8);
CHECK(offsetof(FrameBufferInfo, pitch) == 10);
CHECK(sizeof(FrameBufferInfo) == 12);
#endif

static int32_t DrawAndRead(struct HDC__ *deviceContext, const uint32_t *texels) {
    static const ColourVertex triangle[3] = {{0}};
    static const OverlayVertex box[4] = {{0}};
    static const uint8_t glyph[8] = {0};
    FrameBufferInfo info;
    R3dTexture texture;
    int32_t result;
    uint32_t enabled;
    R3dContext context = R3dCreateRC(deviceContext, R3dDoubleBuffered);
    if (context == 0) return R3dErrorContext;
    enabled = R3dGetState(context, R3dEnableBits);
    R3dSetState(context, R3dBufferOption, R3dSingleBuffered);
    R3dSetState(context, R3dEnableBits, R3dBitGouraud | R3dBitDepth);
    R3dSetState(context, R3dDepthFunction, R3dDepthLessEqual);
    R3dSetState(context, R3dSourceBlend, R3dBlendSourceAlpha);
    R3dSetState(context, R3dDestinationBlend, R3dBlendInverseSourceAlpha);
    R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
    result = R3dPrimitive(context, R3dTriangle, R3dFormatPositionColour, 3,
                          R3dFormatPositionColourBytes, triangle);
    R3dPrimitive(context, R3dQuad, R3dFormatOverlay, 4, sizeof box[0], box);
    R3dBitmap(context, 0, R3dMaskBitsPerPixel, 8, 8, 1, 0, 0, 0, 0, 0, glyph);
    texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, 2, 2);
    R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 2, 2, 8, texture, 0,
                   texels);
    R3dSetState(context, R3dTextureHandle, texture);
    R3dFreeTexture(context, texture);
    R3dSetState(context, R3dEnableBits, enabled);
    if (R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0) == 1 && info.pixels != 0 &&
        info.width <= R3dMaxFrameSide && info.bitsPerPixel == R3dColourBitsPerPixel)
        result = R3dSwapBuffers(context, 0);
    R3dDeleteRC(context);
    return result == R3dOk ? R3dOk : R3dErrorPresent;
}

/* Referenced so that the function above is compiled and checked. */
int32_t (*const r3dHeaderCheck)(struct HDC__ *, const uint32_t *) = DrawAndRead;
