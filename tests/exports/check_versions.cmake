# Run as a script: the version written in r3ddrv.h is the one everything
# else carries: r3dtrace --version, and on Windows every DLL's and
# program's version resource and the package's file name.
#   cmake -DHEADER=r3ddrv.h -DTOOL=r3dtrace [-DEMULATOR=...]
#         [-DWINDRES=... -DBINARIES=a;b -DPACKAGE=r3ddrv-X.Y.Z-win32.zip] -P check_versions.cmake
set(parts "")
foreach(part MAJOR MINOR PATCH)
  file(STRINGS "${HEADER}" line REGEX "^#define R3DDRV_VERSION_${part} [0-9]+$")
  if(NOT line)
    message(FATAL_ERROR "${HEADER}: no R3DDRV_VERSION_${part}")
  endif()
  string(REGEX REPLACE "^#define R3DDRV_VERSION_${part} " "" value "${line}")
  list(APPEND parts ${value})
endforeach()
list(JOIN parts "." version)

execute_process(COMMAND ${EMULATOR} "${TOOL}" --version RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "r3dtrace ${version}\n")
  message(FATAL_ERROR "r3dtrace --version: status ${status}, said '${out}${err}', "
                      "not 'r3dtrace ${version}'")
endif()

if(BINARIES)
  list(JOIN parts ", " words)
  foreach(binary IN LISTS BINARIES)
    execute_process(COMMAND "${WINDRES}" -i "${binary}" -O rc RESULT_VARIABLE status
                    OUTPUT_VARIABLE resources ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${binary}: no version resource read (${err})")
    endif()
    if(NOT resources MATCHES "FILEVERSION ${words}, 0"
       OR NOT resources MATCHES "\"FileVersion\", \"${version}\\.0\"")
      message(FATAL_ERROR "${binary}: its version resource does not say ${version}:\n${resources}")
    endif()
  endforeach()
endif()
if(PACKAGE)
  get_filename_component(name "${PACKAGE}" NAME)
  if(NOT name MATCHES "-${version}-")
    message(FATAL_ERROR "the package ${name} does not carry the version ${version}")
  endif()
endif()
message(STATUS "version ${version} everywhere")
