// Whether this build has threads: MinGW's win32 thread model has no
// std::thread, and there every context draws on the calling thread.
#pragma once

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define R3D_FRAME_THREADS 0
#else
#define R3D_FRAME_THREADS 1
#endif
