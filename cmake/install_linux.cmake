# The Linux install: `cmake --install <build> --prefix P` lays out
#   lib/      libr3ddrv.so, lib3dr32.so, libhostsvc.so, libwinsys.so (versioned,
#             with SONAMEs; each finds the others through $ORIGIN)
#   lib/cmake/r3ddrv/  the CMake package (find_package(r3ddrv CONFIG))
#   lib/pkgconfig/     r3ddrv.pc, hostsvc.pc, winsys.pc
#   include/  the four public headers
#   bin/      r3ddemo, r3dtrace (finding the libraries in ../lib)
#   share/r3ddrv/fonts/     the default fonts
#   share/r3ddrv/examples/  the minimal C host's sources and its texture
# Nothing installed names the build or the prefix: the prefix may be moved.
# scripts/package --linux makes the same prefix as a .tar.gz.
# Included from host/CMakeLists.txt outside Windows; the rules are made once
# the whole tree is read, since r3dtrace and the example come after it.
include(CMakePackageConfigHelpers)

function(r3d_install_linux)
  set(libraries r3ddrv 3dr32 hostsvc winsys)
  set_target_properties(${libraries} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
  set_target_properties(r3ddemo r3dtrace PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
  install(TARGETS ${libraries} LIBRARY DESTINATION lib)
  install(TARGETS r3ddemo r3dtrace RUNTIME DESTINATION bin)
  install(FILES ${PROJECT_SOURCE_DIR}/include/r3ddrv.h
                ${PROJECT_SOURCE_DIR}/platform/renderer/include/r3d.h
                ${PROJECT_SOURCE_DIR}/platform/services/include/hostsvc.h
                ${PROJECT_SOURCE_DIR}/platform/window/include/winsys.h
          DESTINATION include)
  install(FILES ${R3D_FONT_DIR}/6x12.bdf ${R3D_FONT_DIR}/12x24.bdf DESTINATION share/r3ddrv/fonts)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/minimal_host DESTINATION share/r3ddrv/examples)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/docs/installing.md
          DESTINATION share/doc/r3ddrv)

  set(generated ${CMAKE_BINARY_DIR}/install-linux)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/install/r3ddrvConfig.cmake.in
                 ${generated}/r3ddrvConfig.cmake @ONLY)
  write_basic_package_version_file(${generated}/r3ddrvConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${generated}/r3ddrvConfig.cmake ${generated}/r3ddrvConfigVersion.cmake
          DESTINATION lib/cmake/r3ddrv)
  foreach(pc r3ddrv hostsvc winsys)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/install/${pc}.pc.in ${generated}/${pc}.pc @ONLY)
    install(FILES ${generated}/${pc}.pc DESTINATION lib/pkgconfig)
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL r3d_install_linux)
