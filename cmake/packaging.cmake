# The Windows package: a ZIP of the driver, the rendering library, the host
# services library, the demo host, the call-trace tool r3dtrace (installed
# from tools/r3dtrace, which is defined after this file is read), the fonts
# and the installing notes.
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
