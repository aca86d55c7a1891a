# A second 32-bit Windows build, for Windows debuggers only (scripts/pdb):
# clang for i686-w64-mingw32 with CodeView debug information, linked by lld,
# which writes a PDB beside every DLL and program (r3ddrv.pdb beside
# r3ddrv.dll) and names it in the file's debug directory. It uses the same
# MinGW headers, libraries and libstdc++ (posix thread model) as the GCC
# build of windows-i686.cmake, which it leaves as it is: its files are other
# files than the GCC build's, and each PDB describes only its own build's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(R3D_MINGW_PREFIX i686-w64-mingw32)
find_program(R3D_PDB_CLANG clang REQUIRED)
find_program(R3D_PDB_CLANGXX clang++ REQUIRED)
set(CMAKE_C_COMPILER ${R3D_PDB_CLANG})
set(CMAKE_CXX_COMPILER ${R3D_PDB_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${R3D_MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${R3D_MINGW_PREFIX})
set(CMAKE_RC_COMPILER ${R3D_MINGW_PREFIX}-windres)

# clang looks for libstdc++ where Debian's MinGW GCC does not keep it: the
# posix-model GCC's own folder, found by asking that GCC.
execute_process(COMMAND ${R3D_MINGW_PREFIX}-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE r3d_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE r3d_gcc_status)
if(NOT r3d_gcc_status EQUAL 0)
  message(FATAL_ERROR "no ${R3D_MINGW_PREFIX}-g++-posix (g++-mingw-w64-i686) for libstdc++")
endif()
get_filename_component(R3D_MINGW_GCC_DIR "${r3d_libgcc}" DIRECTORY)
# The MinGW folder as the root, so that no header of this machine's own C
# library (/usr/include) is seen: libstdc++ would take glibc's for its own.
set(r3d_root "--sysroot=/usr/${R3D_MINGW_PREFIX}")
set(r3d_cxx "${R3D_MINGW_GCC_DIR}/include/c++")
set(CMAKE_C_FLAGS_INIT "${r3d_root} -msse2 -mfpmath=sse -gcodeview")
set(CMAKE_CXX_FLAGS_INIT "${r3d_root} -isystem ${r3d_cxx} -isystem ${r3d_cxx}/${R3D_MINGW_PREFIX} \
-isystem ${r3d_cxx}/backward -msse2 -mfpmath=sse -gcodeview -pthread")
# --pdb= with no name: the PDB is named after the file it describes, beside
# it. winpthread statically, as the GCC build's posix model links it.
set(r3d_link "${r3d_root} -fuse-ld=lld -L${R3D_MINGW_GCC_DIR} -pthread -Wl,--pdb=")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${r3d_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${r3d_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${r3d_link}")

set(CMAKE_FIND_ROOT_PATH /usr/${R3D_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh)
