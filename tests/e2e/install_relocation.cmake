# The Linux install moved elsewhere still serves a host: the build is
# installed into a prefix, the prefix is moved, every library and program
# there finds the others through $ORIGIN alone (no RUNPATH names the build or
# the first prefix), the four headers are there, the .pc files take their
# paths from their own folder; then a host outside the project is built once
# through find_package and once through pkg-config against the moved prefix,
# and each loads the driver by name from the prefix's lib/ and draws three
# frames, the last matching the example's reference.
#   cmake -DBUILD=... -DSOURCE=... -DOUTPUT=... -DCHECK=... -DGOLDEN=... -DREADELF=...
#         -DC_COMPILER=... [-DTOOLCHAIN=...] [-DC_FLAGS=...] -P install_relocation.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUTPUT}")
set(first "${OUTPUT}/first-prefix")
set(moved "${OUTPUT}/moved/prefix")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${first}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()
file(MAKE_DIRECTORY "${OUTPUT}/moved")
file(RENAME "${first}" "${moved}")

set(problems "")
foreach(header r3ddrv.h r3d.h hostsvc.h winsys.h)
  if(NOT EXISTS "${moved}/include/${header}")
    string(APPEND problems "include/${header} is not installed\n")
  endif()
endforeach()

# Each library under its versioned name, its SONAME and its link name; the
# RUNPATH $ORIGIN for libraries, $ORIGIN/../lib for programs, and no RPATH.
file(READ "${SOURCE}/include/r3ddrv.h" header)
foreach(part MAJOR MINOR PATCH)
  string(REGEX MATCH "#define R3DDRV_VERSION_${part} ([0-9]+)" line "${header}")
  set(${part} ${CMAKE_MATCH_1})
endforeach()
set(elf_files "")
foreach(library r3ddrv 3dr32 hostsvc winsys)
  set(file lib/lib${library}.so.${MAJOR}.${MINOR}.${PATCH})
  foreach(name lib/lib${library}.so lib/lib${library}.so.${MAJOR})
    if(NOT IS_SYMLINK "${moved}/${name}")
      string(APPEND problems "${name} is not a link to ${file}\n")
    endif()
  endforeach()
  list(APPEND elf_files "${file}|lib${library}.so.${MAJOR}|\\$ORIGIN")
endforeach()
list(APPEND elf_files "bin/r3ddemo||\\$ORIGIN/\\.\\./lib" "bin/r3dtrace||\\$ORIGIN/\\.\\./lib")
foreach(row IN LISTS elf_files)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 file)
  list(GET row 1 soname)
  list(GET row 2 runpath)
  if(NOT EXISTS "${moved}/${file}")
    string(APPEND problems "${file} is not installed\n")
    continue()
  endif()
  execute_process(COMMAND ${READELF} -d "${moved}/${file}" OUTPUT_VARIABLE dynamic
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND problems "${READELF} -d ${file} failed\n")
    continue()
  endif()
  if(NOT dynamic MATCHES "\\(RUNPATH\\)[^\n]*\\[${runpath}\\]\n")
    string(REGEX MATCH "\\((RUN)?PATH\\)[^\n]*" found "${dynamic}")
    string(APPEND problems "${file}: RUNPATH is not ${runpath} alone (${found})\n")
  endif()
  if(dynamic MATCHES "\\(RPATH\\)")
    string(APPEND problems "${file} carries an RPATH\n")
  endif()
  if(soname AND NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[${soname}\\]")
    string(APPEND problems "${file}: SONAME is not ${soname}\n")
  endif()
endforeach()

# The .pc files: the prefix from their own folder, no path of the first
# prefix or the build.
foreach(pc r3ddrv hostsvc winsys)
  set(file "${moved}/lib/pkgconfig/${pc}.pc")
  if(NOT EXISTS "${file}")
    string(APPEND problems "lib/pkgconfig/${pc}.pc is not installed\n")
    continue()
  endif()
  file(READ "${file}" text)
  if(NOT text MATCHES "\nprefix=\\\${pcfiledir}/\\.\\./\\.\\.\n")
    string(APPEND problems "${pc}.pc: prefix is not \${pcfiledir}/../..\n")
  endif()
  string(FIND "${text}" "${OUTPUT}" at_output)
  string(FIND "${text}" "${BUILD}" at_build)
  if(at_output GREATER_EQUAL 0 OR at_build GREATER_EQUAL 0)
    string(APPEND problems "${pc}.pc names an absolute path of this machine\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "the moved install at ${moved}:\n${problems}")
endif()

# The outside hosts: the example's sources from the kit, fonts from the kit,
# the texture from the kit's copy of the example.
set(assets "${OUTPUT}/assets")
file(MAKE_DIRECTORY "${assets}")
file(COPY "${moved}/share/r3ddrv/examples/minimal_host/checker.bmp" DESTINATION "${assets}")
file(GLOB fonts "${moved}/share/r3ddrv/fonts/*.bdf")
file(COPY ${fonts} DESTINATION "${assets}")
set(configure_options -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_BUILD_TYPE=Release
    -DEXAMPLE_SOURCES=${moved}/share/r3ddrv/examples/minimal_host)
# Only when given: an empty CMAKE_C_FLAGS would drop a toolchain's own
# (-m32), and the host would not link with the libraries.
if(C_FLAGS)
  list(APPEND configure_options "-DCMAKE_C_FLAGS=${C_FLAGS}")
endif()
if(TOOLCHAIN)
  list(APPEND configure_options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
foreach(way find_package pkg_config)
  set(build "${OUTPUT}/host-${way}")
  set(environment "")
  if(way STREQUAL "find_package")
    set(way_options -DCMAKE_PREFIX_PATH=${moved})
  else()
    # Only the moved prefix's .pc files: nothing of the system's.
    set(way_options "")
    set(environment ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${moved}/lib/pkgconfig
        PKG_CONFIG_LIBDIR=${moved}/lib/pkgconfig)
  endif()
  execute_process(COMMAND ${environment} ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/outside_host/${way}"
                          -B "${build}" ${configure_options} ${way_options}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the outside host through ${way} does not build against ${moved}:\n${out}")
  endif()
  file(STRINGS "${build}/driver.txt" named)
  list(GET named 0 driver)
  # pkg-config spells it from the .pc file's folder (lib/pkgconfig/../..).
  cmake_path(NORMAL_PATH driver)
  if(NOT driver STREQUAL "${moved}/lib/libr3ddrv.so")
    message(FATAL_ERROR "${way} names the driver ${driver}, not the moved prefix's lib/libr3ddrv.so")
  endif()
  execute_process(COMMAND "${build}/outside_host" --frames 3 --output "${build}/frame.ppm"
                          --driver "${driver}" --assets "${assets}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^minimal_host: 3 frames at 320x240 through [^\n]+\n$")
    message(FATAL_ERROR "the outside host through ${way}: exit status ${status}\n${out}${err}")
  endif()
  execute_process(COMMAND "${CHECK}" "${build}/frame.ppm" "${GOLDEN}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the outside host through ${way}: the last frame does not match ${GOLDEN}:\n${out}${err}")
  endif()
  message(STATUS "${way}: ${out}")
endforeach()
