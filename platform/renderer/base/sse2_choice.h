// Whether the renderer's fast paths use SSE2, the only vector instructions
// every target has (-msse2 on i686). Every fast path has a plain reference
// beside it (a ...Reference function, or the scalar span loop of
// pixel_pipeline.h) that every build compiles and the tests compare with,
// bit for bit. R3D_NO_SSE2 (the CMake option R3D_RENDERER_REFERENCE_ONLY)
// makes a build draw with the references alone, which draws the same pixels.
#pragma once

#if !defined(R3D_NO_SSE2)
#define R3D_SSE2 1
#include <emmintrin.h>
#else
#define R3D_SSE2 0
#endif
