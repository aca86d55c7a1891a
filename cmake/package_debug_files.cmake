# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged package, before the
# ZIP is made: every DLL and program is stripped, and its debug information
# goes into a file beside it (r3ddrv.dll.debug beside r3ddrv.dll) that the
# stripped file names in its .gnu_debuglink section, so a debugger that
# reads the link (gdb, winedbg) finds it.
#   CPACK_R3D_OBJCOPY     the target's objcopy (i686-w64-mingw32-objcopy)
include(${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake)
r3d_package_staging(staging)

if(NOT CPACK_R3D_OBJCOPY OR NOT EXISTS "${CPACK_R3D_OBJCOPY}")
  message(FATAL_ERROR "no objcopy for the target (install binutils-mingw-w64-i686)")
endif()

function(r3d_objcopy folder)
  execute_process(COMMAND "${CPACK_R3D_OBJCOPY}" ${ARGN} WORKING_DIRECTORY "${folder}"
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy ${ARGN} failed in ${folder} (${status}): ${err}")
  endif()
endfunction()

file(GLOB binaries "${staging}/*.dll" "${staging}/*.exe")
if(NOT binaries)
  message(FATAL_ERROR "no DLL or program staged in ${staging}")
endif()
foreach(binary ${binaries})
  get_filename_component(folder "${binary}" DIRECTORY)
  get_filename_component(name "${binary}" NAME)
  r3d_objcopy("${folder}" --only-keep-debug "${name}" "${name}.debug")
  r3d_objcopy("${folder}" --strip-all "--add-gnu-debuglink=${name}.debug" "${name}")
endforeach()
