# The Windows package: a ZIP of the driver, the rendering library, the host
# services library, the demo host, the call-trace tool r3dtrace (installed
# from tools/r3dtrace, which is defined after this file is read), the fonts
# and the installing notes; and the kit for host developers: the public
# headers, import libraries (lib/), the minimal C host (its sources and the
# built program), the licence and the package's README. Every DLL and
# program is stripped, with its debug information in a file beside it, and
# carries a version resource.
#   scripts/package    (a build of its own without the tests: build/package)
#   cmake --build build/windows-i686 --target package
# Included from host/CMakeLists.txt on Windows builds.
set(r3d_package_fonts ${R3D_FONT_DIR}/6x12.bdf ${R3D_FONT_DIR}/12x24.bdf)

install(TARGETS r3ddrv 3dr32 hostsvc r3ddemo
  RUNTIME DESTINATION .
  LIBRARY DESTINATION .)
# The demo looks for its assets beside itself; it writes its images there on
# first run. The default font must be found by the host's file search.
install(FILES ${r3d_package_fonts} DESTINATION assets)
install(FILES ${PROJECT_SOURCE_DIR}/docs/installing.md DESTINATION .)
# The pages the README and installing.md point to, the page they link to
# and the pictures they show (tests/e2e/package_links.cmake follows every
# link in the package).
set(r3d_package_pages host-guide.md trace.md building.md renderer.md)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/settings.md)
  list(APPEND r3d_package_pages settings.md)
endif()
list(TRANSFORM r3d_package_pages PREPEND ${PROJECT_SOURCE_DIR}/docs/)
install(FILES ${r3d_package_pages} DESTINATION docs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/images/r3dtrace-report.png DESTINATION docs/images)

# The kit for host developers: the public header of the driver and of each
# library beside it (winsys.h stands for windows.h on Windows, so a host can
# include the same four everywhere).
install(FILES ${PROJECT_SOURCE_DIR}/include/r3ddrv.h
              ${PROJECT_SOURCE_DIR}/platform/renderer/include/r3d.h
              ${PROJECT_SOURCE_DIR}/platform/services/include/hostsvc.h
              ${PROJECT_SOURCE_DIR}/platform/window/include/winsys.h
        DESTINATION include)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/package_readme.md DESTINATION . RENAME README.md)
# The example's sources build on their own against the unpacked package
# (examples/minimal_host/CMakeLists.txt, -DR3DDRV_ROOT=<package folder>);
# the built program runs from the package folder and finds checker.bmp in
# assets/ beside it. It is defined after this file is read, hence the
# generator expression.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/minimal_host DESTINATION examples)
install(PROGRAMS $<TARGET_FILE:minimal_host> DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/minimal_host/checker.bmp DESTINATION assets)

include(${PROJECT_SOURCE_DIR}/cmake/version_resources.cmake)
r3d_add_version_resource(r3ddrv DLL r3ddrv.dll "r3ddrv display driver")
r3d_add_version_resource(3dr32 DLL 3dr32.dll "r3ddrv software rendering library")
r3d_add_version_resource(hostsvc DLL hostsvc.dll "r3ddrv host services")
r3d_add_version_resource(r3ddemo APP r3ddemo.exe "r3ddrv demo host")
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL
  r3d_add_version_resource r3dtrace APP r3dtrace.exe "r3ddrv call-trace tool")
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL
  r3d_add_version_resource minimal_host APP minimal_host.exe "r3ddrv minimal C host example")

# Run on the staged files before the ZIP is made: the import libraries, then
# the stripping and the debug files.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_import_libraries.cmake
    ${PROJECT_SOURCE_DIR}/cmake/package_debug_files.cmake)
find_program(R3D_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 llvm-dlltool-15 llvm-dlltool-16)
set(CPACK_R3D_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_R3D_OBJDUMP ${CMAKE_OBJDUMP})
set(CPACK_R3D_DLLTOOL ${CMAKE_DLLTOOL})
find_program(R3D_WINDRES NAMES ${CMAKE_RC_COMPILER} REQUIRED)
set(CPACK_R3D_WINDRES ${R3D_WINDRES})
set(CPACK_R3D_LLVM_DLLTOOL ${R3D_LLVM_DLLTOOL})
set(CPACK_R3D_DRIVER_DEF ${PROJECT_SOURCE_DIR}/driver/r3ddrv.def)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME r3ddrv)
set(CPACK_PACKAGE_VENDOR "r3d")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "The display driver, its rendering library and host services, the demo host and the trace tool")
set(CPACK_SYSTEM_NAME win32)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Where cpack puts the ZIP, for the test that checks it.
set(R3D_WINDOWS_PACKAGE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip
    CACHE INTERNAL "The Windows package cpack makes")
include(CPack)
