# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged package: import
# libraries in lib/ for hosts that link the DLLs instead of loading them.
#   lib/NAME.def        the DLL's exports (the driver's own r3ddrv.def; for
#                       the others, read from the DLL's export table)
#   lib/libNAME.dll.a   MinGW's, made by the target's dlltool from the .def
#   lib/NAME.lib        MSVC's, made by llvm-dlltool from the .def in the
#                       short import format that MSVC's `lib /def:` writes.
#                       GNU dlltool's archive is no such library: its
#                       objects carry no safe exception handler table, so a
#                       32-bit MSVC-style link with /SAFESEH (link.exe's
#                       default, lld-link's too) refuses them.
# All exports are C functions with the C calling convention, so the names
# in the .def carry no decoration; both tools add the leading underscore of
# 32-bit x86 symbols.
#   CPACK_R3D_OBJDUMP, CPACK_R3D_DLLTOOL, CPACK_R3D_LLVM_DLLTOOL: the tools
#   CPACK_R3D_DRIVER_DEF: driver/r3ddrv.def
include(${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake)
r3d_package_staging(staging)

foreach(tool CPACK_R3D_OBJDUMP CPACK_R3D_DLLTOOL CPACK_R3D_LLVM_DLLTOOL)
  if(NOT ${tool} OR NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "${tool} not found (binutils-mingw-w64-i686 gives objdump and dlltool, llvm gives llvm-dlltool)")
  endif()
endforeach()

# Runs a tool in lib/, with names relative to it: GNU dlltool names the
# library's members after the output path.
function(r3d_run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${lib}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}): ${out}${err}")
  endif()
endfunction()

# Writes DEF from the export table of DLL (objdump -p).
function(r3d_write_def dll def)
  execute_process(COMMAND "${CPACK_R3D_OBJDUMP}" -p "${dll}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE headers ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read the headers of ${dll}: ${err}")
  endif()
  string(FIND "${headers}" "[Ordinal/Name Pointer] Table" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${dll} exports nothing")
  endif()
  string(SUBSTRING "${headers}" ${at} -1 table)
  string(REGEX MATCHALL "\n[\t ]+\\[ *[0-9]+\\] [A-Za-z_][A-Za-z0-9_@]*" rows "${table}")
  get_filename_component(name "${dll}" NAME)
  set(text "LIBRARY ${name}\nEXPORTS\n")
  foreach(row ${rows})
    string(REGEX REPLACE ".*\\] " "" symbol "${row}")
    string(APPEND text "  ${symbol}\n")
  endforeach()
  file(WRITE "${def}" "${text}")
endfunction()

set(lib "${staging}/lib")
file(MAKE_DIRECTORY "${lib}")
foreach(name r3ddrv 3dr32 hostsvc)
  set(dll "${staging}/${name}.dll")
  if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "${name}.dll is not staged in ${staging}")
  endif()
  if(name STREQUAL "r3ddrv")
    file(COPY_FILE "${CPACK_R3D_DRIVER_DEF}" "${lib}/${name}.def")
  else()
    r3d_write_def("${dll}" "${lib}/${name}.def")
  endif()
  r3d_run("${CPACK_R3D_DLLTOOL}" -d ${name}.def -D ${name}.dll -l lib${name}.dll.a)
  r3d_run("${CPACK_R3D_LLVM_DLLTOOL}" -m i386 -d ${name}.def -D ${name}.dll -l ${name}.lib)
endforeach()
