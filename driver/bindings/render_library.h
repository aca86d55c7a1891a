// The rendering library's calls as the driver makes them: contexts, state,
// primitives, bitmaps, clears, swap, frame access and textures.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(R3D_BUILD) && defined(_WIN32)
#define R3D_API __declspec(dllexport)
#elif defined(R3D_BUILD)
#define R3D_API __attribute__((visibility("default")))
#else
#define R3D_API
#endif

struct HDC__;

typedef uint32_t R3dContext; /* 0: none; a handle, never a pointer */
typedef uint32_t R3dTexture; /* 0: none */

typedef struct FrameBufferInfo { /* the fields the driver reads, in order */
    void *pixels;                /* first row */
    uint16_t width, height, bitsPerPixel;
    int16_t pitch; /* negative: each next row lies lower in memory */
} FrameBufferInfo;

R3D_API R3dContext R3dCreateRC(struct HDC__ *deviceContext, int32_t option);
R3D_API int32_t R3dDeleteRC(R3dContext context);
R3D_API int32_t R3dSetState(R3dContext context, uint16_t code, uint32_t value);
R3D_API uint32_t R3dGetState(R3dContext context, int32_t which);
R3D_API int32_t R3dPrimitive(R3dContext context, int32_t primitive, int32_t format, uint16_t count,
                             int32_t stride, const void *vertices);
R3D_API int32_t R3dBitmap(R3dContext context, int32_t reserved0, int32_t bitsPerPixel,
                          uint16_t width, uint16_t height, int32_t rowBytes, int32_t reserved1,
                          int32_t reserved2, int32_t x, int32_t y, int32_t reserved3,
                          const void *bits);
R3D_API int32_t R3dClearBuffers(R3dContext context, int32_t mask);
R3D_API int32_t R3dSwapBuffers(R3dContext context, int32_t which);
R3D_API int32_t R3dGetBuffers(R3dContext context, FrameBufferInfo *info, int32_t what,
                              int32_t flags);
R3D_API R3dTexture R3dNewTexture(R3dContext context, int32_t reserved, int32_t bitsPerPixel,
                                 int32_t width, int32_t height);
R3D_API int32_t R3dLoadTexture(R3dContext context, int32_t sourceBits, int32_t textureBits,
                               int32_t reserved0, int32_t width, int32_t height, int32_t pitch,
                               R3dTexture texture, int32_t reserved1, const void *pixels);
R3D_API int32_t R3dFreeTexture(R3dContext context, R3dTexture texture);

#ifdef __cplusplus
}
#endif

/* State codes and bits the driver sends (see docs/renderer.md). */
enum R3dStateCode : uint16_t {
    R3dEnableBits = 1,
    R3dDisableBits = 2,
    R3dBufferOption = 3,
    R3dDepthFunction = 4,
    R3dSourceBlend = 5,
    R3dDestinationBlend = 6,
    R3dDrawColour = 50,
    R3dClearColour = 51,
    R3dAlphaReference = 53,
    R3dTextureHandle = 55,
    R3dViewportLeft = 56,
    R3dViewportTop = 57,
    R3dViewportRight = 58,
    R3dViewportBottom = 59,
};

enum R3dStateBit : uint32_t {
    R3dBitGouraud = 0x1,
    R3dBitTexture = 0x2,
    R3dBitBilinear = 0x4,
    R3dBitDepth = 0x8,
    R3dBitPerspective = 0x100,
    R3dBitBlend = 0x400,
    R3dBitCullBack = 0x2000,
    R3dBitAlphaTest = 0x4000,
    R3dBitModulate = 0x200000,
    R3dBitViewportClip = 0x400000,
};

enum R3dPrimitiveCode : int32_t {
    R3dPoints = 4,
    R3dLineList = 5,
    R3dLineStrip = 6,
    R3dTriangle = 7,
    R3dPolygon = 9,
    R3dQuad = 10,
};

/* Values of codes 4, 5 and 6 that the working state sends. */
enum R3dSetupValue : uint32_t {
    R3dDepthLessEqual = 6,
    R3dBlendSourceAlpha = 4,
    R3dBlendInverseSourceAlpha = 5,
};
