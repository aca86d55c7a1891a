# The product itself: a 32-bit Windows build with mingw-w64
# (g++-mingw-w64-i686), whose programs run under Wine through wine-run.sh.
# SSE2 arithmetic so that float and double results carry the same bits as on
# x86-64; x87's extended precision would round differently.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(R3D_MINGW_PREFIX i686-w64-mingw32)
# The posix thread model: GoogleTest needs std::mutex, which the win32 model
# of this gcc lacks. Its winpthread is linked statically like the rest of the
# compiler runtime.
set(CMAKE_C_COMPILER ${R3D_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${R3D_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${R3D_MINGW_PREFIX}-windres)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_FIND_ROOT_PATH /usr/${R3D_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs (and GoogleTest's discovery) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh)
