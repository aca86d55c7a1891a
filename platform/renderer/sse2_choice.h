// Whether the renderer's fast paths use SSE2, the only vector instructions
// every target has. Every fast path has a plain reference beside it (a
// ...Reference function, or the scalar span loop of pixel_pipeline.h) that
// every build compiles and the tests compare with, bit for bit. A build
// without SSE2 draws with the references; R3D_NO_SSE2 (the CMake option
// R3D_RENDERER_REFERENCE_ONLY) makes an SSE2 build do so too, which draws
// the same pixels.
#pragma once

#if defined(__SSE2__) && !defined(R3D_NO_SSE2)
#define R3D_SSE2 1
#include <emmintrin.h>
#else
#define R3D_SSE2 0
#endif
