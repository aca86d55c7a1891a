/* r3d.h: the rendering library (3dr32), for callers written in C99 or C++.
 *
 * Contexts draw into a 32-bit colour buffer (0x00RRGGBB words) and a depth
 * buffer of the size of a window; state, primitives, bitmaps, clears,
 * textures and the frame itself are reached through the R3d* calls below.
 * The colours handed in (codes 50 and 51, 32-bit bitmaps and texels) are
 * r3ddrv.h's PackedColour words: red in the low byte, alpha in the high.
 * Contexts and textures are named by handles, never by pointers: 0 names
 * nothing, and a deleted one's handle stays invalid. Calls come from one
 * thread at a time. Calls that report a status return R3dOk or a negative
 * R3dResult and do nothing when they fail (docs/renderer.md). */
#ifndef R3D_H
#define R3D_H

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

/* The C calling convention, pinned on 32-bit Windows so that a caller
 * compiled with another default (stdcall: /Gz, -mrtd) still calls every
 * export and slot as they are built; empty elsewhere. */
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define R3D_CALL __cdecl
#else
#define R3D_CALL
#endif

/* ------------------------------------------------------------- handles */

/* The window system's device context (HDC on Windows and in winsys.h). */
struct HDC__;

typedef uint32_t R3dContext; /* 0: none; a handle, never a pointer */
typedef uint32_t R3dTexture; /* 0: none */

/* ------------------------------------------------------- result codes */

/* 0 is success; every failure is negative, so it never reads as one of the
 * driver's own (positive) result codes when the driver hands it on. */
enum R3dResult {
    R3dOk = 0,
    R3dErrorContext = -1,  /* unknown, deleted or 0 context handle */
    R3dErrorArgument = -2, /* unknown code, primitive, format, mask or depth; null pointer */
    R3dErrorCount = -3,    /* vertex count that does not fit the primitive */
    R3dErrorStride = -4,   /* stride smaller than the format, or an array that cannot exist */
    R3dErrorVertex = -5,   /* NaN or infinite vertex value, or w <= 0 for perspective */
    R3dErrorTexture = -6,  /* unknown or freed texture handle, or a load of the wrong size */
    R3dErrorSize = -7,     /* size not a power of two, zero, too large, or a row too short */
    R3dErrorMemory = -8,   /* memory ran out */
    R3dErrorPresent = -9   /* the window system did not take the frame */
};

/* ---------------------------------------------------------- state codes */

/* The code of R3dSetState (a uint16_t). */
enum R3dStateCode {
    R3dEnableBits = 1,       /* value: the R3dBit* to turn on */
    R3dDisableBits = 2,      /* value: the R3dBit* to turn off */
    R3dBufferOption = 3,     /* an R3dBufferOptionValue */
    R3dDepthFunction = 4,    /* an R3dDepth* mask */
    R3dSourceBlend = 5,      /* an R3dBlend* factor */
    R3dDestinationBlend = 6, /* an R3dBlend* factor */
    R3dDrawColour = 50,      /* PackedColour */
    R3dClearColour = 51,     /* PackedColour */
    R3dAlphaReference = 53,  /* texels whose alpha is not above it are not drawn */
    R3dTextureHandle = 55,   /* an R3dTexture or 0 */
    R3dViewportLeft = 56,    /* signed pixels */
    R3dViewportTop = 57,     /* signed pixels */
    R3dViewportRight = 58,   /* signed pixels, exclusive */
    R3dViewportBottom = 59   /* signed pixels, exclusive */
};

/* The state bits (codes 1 and 2, and R3dGetState): a 32-bit word, every
 * bit stored as given, so they are unsigned 32-bit constants. */
typedef uint32_t R3dStateBits;
#define R3dBitGouraud UINT32_C(0x1)           /* vertex colours interpolated */
#define R3dBitTexture UINT32_C(0x2)           /* the texture of code 55 (formats 5, 7) */
#define R3dBitBilinear UINT32_C(0x4)          /* bilinear filtering (off: nearest) */
#define R3dBitDepth UINT32_C(0x8)             /* depth test and write */
#define R3dBitPerspective UINT32_C(0x100)     /* perspective-correct texturing */
#define R3dBitBlend UINT32_C(0x400)           /* blending with the factors of codes 5, 6 */
#define R3dBitCullBack UINT32_C(0x2000)       /* back-face (counter-clockwise) culling */
#define R3dBitAlphaTest UINT32_C(0x4000)      /* texel alpha tested against code 53 */
#define R3dBitModulate UINT32_C(0x200000)     /* texel times colour (off: texel) */
#define R3dBitViewportClip UINT32_C(0x400000) /* clipping to the viewport rectangle */

/* Depth functions (code 4): a mask of the outcomes that pass, comparing the
 * fragment's depth with the stored one (0 nearest); 0 to 7. */
typedef uint32_t R3dDepthFunctionValue;
#define R3dDepthFarther UINT32_C(1)
#define R3dDepthSame UINT32_C(2)
#define R3dDepthNearer UINT32_C(4)
#define R3dDepthLessEqual (R3dDepthSame | R3dDepthNearer) /* the working state */

/* Blend factors (codes 5 and 6): colour = source x factor5 + destination x
 * factor6 per channel, rounded and saturated at 255; 0 to 7. */
typedef uint32_t R3dBlendFactor;
#define R3dBlendZero UINT32_C(0)
#define R3dBlendOne UINT32_C(1)
#define R3dBlendSourceColour UINT32_C(2)
#define R3dBlendInverseSourceColour UINT32_C(3)
#define R3dBlendSourceAlpha UINT32_C(4)        /* the working state of code 5 */
#define R3dBlendInverseSourceAlpha UINT32_C(5) /* the working state of code 6 */
#define R3dBlendDestinationColour UINT32_C(6)
#define R3dBlendInverseDestinationColour UINT32_C(7)

/* ------------------------------------------------ primitives and vertices */

/* The primitive of R3dPrimitive. */
enum R3dPrimitiveKind {
    R3dPoints = 4,    /* one point per vertex */
    R3dLineList = 5,  /* a segment per two vertices */
    R3dLineStrip = 6, /* segments joining the vertices in turn */
    R3dTriangle = 7,  /* a triangle per three vertices */
    R3dPolygon = 9,   /* one convex polygon of every vertex */
    R3dQuad = 10      /* a quadrilateral per four vertices */
};

/* Vertex formats: each code is the sum of what a vertex carries beside its
 * position (2 colour with alpha, 4 w, u and v); 0 is the 2D overlay. */
enum R3dVertexFormat {
    R3dFormatOverlay = 0,              /* x y z as 16.16 integers; frame clip only */
    R3dFormatPosition = 1,             /* x y z */
    R3dFormatPositionColour = 3,       /* x y z r g b a */
    R3dFormatPositionTexture = 5,      /* x y z w u v */
    R3dFormatPositionTextureColour = 7 /* x y z w u v r g b a */
};

/* The bytes of one vertex of each format: 4 bytes per value. */
enum R3dVertexBytes {
    R3dFormatOverlayBytes = 4 * 3,               /* x y z */
    R3dFormatPositionBytes = 4 * 3,              /* x y z */
    R3dFormatPositionColourBytes = 4 * 7,        /* x y z r g b a */
    R3dFormatPositionTextureBytes = 4 * 6,       /* x y z w u v */
    R3dFormatPositionTextureColourBytes = 4 * 10 /* x y z w u v r g b a */
};

/* ---------------------------------------------------- buffers and frames */

/* The option of R3dCreateRC and of code 3. */
enum R3dBufferOptionValue {
    R3dDoubleBuffered = 0, /* drawn into a back buffer, shown whole by R3dSwapBuffers */
    R3dSingleBuffered = 1  /* one buffer, drawn and shown */
};

/* The bits per pixel of R3dBitmap, R3dNewTexture and R3dLoadTexture. */
enum R3dPixelBits {
    R3dMaskBitsPerPixel = 1,   /* R3dBitmap only: rows of bits, most significant first */
    R3dColourBitsPerPixel = 32 /* PackedColour words (their alpha byte is read by textures) */
};

/* The largest sides the library makes: a context's window and a texture. */
enum R3dLimits { R3dMaxFrameSide = 16384, R3dMaxTextureSide = 8192 };

/* The mask of R3dClearBuffers. */
enum R3dClearMask {
    R3dClearColourBuffer = 1, /* to the colour of code 51 */
    R3dClearDepthBuffer = 4   /* to the farthest depth */
};

/* The selection of R3dGetBuffers. */
enum R3dBufferSelection {
    R3dDrawingColourBuffer = 128 /* the buffer drawn on (the back one when double-buffered) */
};

typedef struct FrameBufferInfo { /* the fields the driver reads, in order */
    void *pixels;                /* first row */
    uint16_t width, height, bitsPerPixel;
    int16_t pitch; /* negative: each next row lies lower in memory */
} FrameBufferInfo;

/* ---------------------------------------------------------------- calls */

/* Every call but R3dCreateRC, R3dGetState, R3dGetBuffers and R3dNewTexture
 * answers R3dOk or an R3dResult, R3dErrorContext for a context handle that
 * names none. */

/* A context for the window of deviceContext, of its client size, with an
 * R3dBufferOptionValue; the caller deletes it with R3dDeleteRC. 0 for no
 * window, a side above R3dMaxFrameSide, a bad option, a full table or no
 * memory. */
R3D_API R3dContext R3D_CALL R3dCreateRC(struct HDC__ *deviceContext, int32_t option);
/* Draws what the context has queued, then frees it and its buffers; its
 * handle then names nothing. */
R3D_API int32_t R3D_CALL R3dDeleteRC(R3dContext context);
/* Sets one R3dStateCode to value; R3dErrorArgument for an unknown code or a
 * value outside its enumeration, R3dErrorTexture for an unknown texture. */
R3D_API int32_t R3D_CALL R3dSetState(R3dContext context, uint16_t code, uint32_t value);
/* which R3dEnableBits: the enabled R3dBit* word; R3dDisableBits: its
 * complement (so that code 2 with it takes back what was enabled since). 0
 * for any other which or an unknown context (a 0 pair restores nothing). */
R3D_API uint32_t R3D_CALL R3dGetState(R3dContext context, int32_t which);
/* Draws count vertices of an R3dVertexFormat, stride bytes apart, as an
 * R3dPrimitiveKind; the array stays the caller's (it is copied when queued).
 * R3dErrorArgument, R3dErrorCount, R3dErrorStride or R3dErrorVertex for what
 * cannot be drawn, and then nothing of it is. */
R3D_API int32_t R3D_CALL R3dPrimitive(R3dContext context, int32_t primitive, int32_t format,
                                      uint16_t count, int32_t stride, const void *vertices);
/* Draws a bitmap of R3dPixelBits (1: set bits in the colour of code 50;
 * 32: copied), rows rowBytes apart, its top-left pixel at (x, y); the bits
 * stay the caller's and the reserved arguments are not read.
 * R3dErrorArgument for other bits (or null bits when not empty), R3dErrorSize
 * for rows shorter than width. */
R3D_API int32_t R3D_CALL R3dBitmap(R3dContext context, int32_t reserved0, int32_t bitsPerPixel,
                                   uint16_t width, uint16_t height, int32_t rowBytes,
                                   int32_t reserved1, int32_t reserved2, int32_t x, int32_t y,
                                   int32_t reserved3, const void *bits);
/* Clears the buffers of an R3dClearMask (1, 4 or 5); R3dErrorArgument for
 * any other mask. */
R3D_API int32_t R3D_CALL R3dClearBuffers(R3dContext context, int32_t mask);
/* Draws what is queued and shows the frame through SetDIBitsToDevice;
 * which is not read. R3dErrorPresent when the window did not take it. */
R3D_API int32_t R3D_CALL R3dSwapBuffers(R3dContext context, int32_t which);
/* Draws what is queued and describes the buffer of what
 * (R3dDrawingColourBuffer, flags 0) in info; the pixels stay the
 * context's until it is deleted. 1 on success; 0 for an unknown context, a
 * null info, another selection or flags, or a frame wider than 8191 pixels
 * (its pitch would not fit). */
R3D_API int32_t R3D_CALL R3dGetBuffers(R3dContext context, FrameBufferInfo *info, int32_t what,
                                       int32_t flags);
/* A texture of R3dColourBitsPerPixel texels and power-of-two sides up to
 * R3dMaxTextureSide, the library's until R3dFreeTexture (of any context);
 * 0 for an unknown context, bad bits or sides, a full table or no memory. */
R3D_API R3dTexture R3D_CALL R3dNewTexture(R3dContext context, int32_t reserved,
                                          int32_t bitsPerPixel, int32_t width, int32_t height);
/* Copies width x height 32-bit PackedColour pixels, rows pitch bytes apart,
 * into texture (of that size) once what is queued with it is drawn; the
 * pixels stay the caller's. R3dErrorTexture for an unknown texture or
 * another size, R3dErrorArgument for other bits or null pixels,
 * R3dErrorSize for a pitch short of a row. */
R3D_API int32_t R3D_CALL R3dLoadTexture(R3dContext context, int32_t sourceBits, int32_t textureBits,
                                        int32_t reserved0, int32_t width, int32_t height,
                                        int32_t pitch, R3dTexture texture, int32_t reserved1,
                                        const void *pixels);
/* Frees texture once what is queued with it is drawn; its handle then
 * names nothing. R3dErrorTexture for an unknown or freed texture. */
R3D_API int32_t R3D_CALL R3dFreeTexture(R3dContext context, R3dTexture texture);

#ifdef __cplusplus
}
#endif

#endif /* R3D_H */
