# Run as a script on scripts/pdb's folder: every DLL and program in it has a
# PDB beside it (r3ddrv.pdb beside r3ddrv.dll) that a Windows debugger pairs
# with it. The file's debug directory names the PDB and carries its GUID and
# age; the PDB carries the same, holds debug information for the project's
# own sources, and its linker record names the file it was linked for.
#   cmake -DFOLDER=... -DPDBUTIL=llvm-pdbutil -DREADOBJ=llvm-readobj -P pdb_check.cmake
file(GLOB binaries "${FOLDER}/*.dll" "${FOLDER}/*.exe")
if(NOT binaries)
  message(FATAL_ERROR "no DLL or program in ${FOLDER}")
endif()

# The GUID as the PDB's summary writes it, from the debug directory's bytes
# (the first three fields little-endian).
function(guid_of_bytes bytes out)
  string(REPLACE " " ";" b "${bytes}")
  list(LENGTH b count)
  if(NOT count EQUAL 16)
    message(FATAL_ERROR "a GUID of ${count} bytes: ${bytes}")
  endif()
  set(order 3 2 1 0 - 5 4 - 7 6 - 8 9 - 10 11 12 13 14 15)
  set(text "")
  foreach(i IN LISTS order)
    if(i STREQUAL "-")
      string(APPEND text "-")
    else()
      list(GET b ${i} byte)
      string(APPEND text "${byte}")
    endif()
  endforeach()
  set(${out} "{${text}}" PARENT_SCOPE)
endfunction()

foreach(binary IN LISTS binaries)
  get_filename_component(name "${binary}" NAME)
  get_filename_component(stem "${binary}" NAME_WE)
  set(pdb "${FOLDER}/${stem}.pdb")
  if(NOT EXISTS "${pdb}")
    message(FATAL_ERROR "${name}: no ${stem}.pdb beside it")
  endif()
  execute_process(COMMAND "${READOBJ}" --coff-debug-directory "${binary}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE directory ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT directory MATCHES "Type: CodeView")
    message(FATAL_ERROR "${name}: no CodeView entry in its debug directory\n${directory}${err}")
  endif()
  if(NOT directory MATCHES "PDBFileName: ([^\n]*)\n" OR
     NOT CMAKE_MATCH_1 MATCHES "(^|[/\\\\])${stem}\\.pdb$")
    message(FATAL_ERROR "${name}: its debug directory does not name ${stem}.pdb\n${directory}")
  endif()
  string(REGEX MATCH "PDBGUID: \\(([0-9A-F ]+)\\)" _ "${directory}")
  guid_of_bytes("${CMAKE_MATCH_1}" wanted_guid)
  string(REGEX MATCH "PDBAge: ([0-9]+)" _ "${directory}")
  set(wanted_age "${CMAKE_MATCH_1}")

  execute_process(COMMAND "${PDBUTIL}" dump -summary "${pdb}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE summary ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${stem}.pdb cannot be read (${status}): ${err}")
  endif()
  if(NOT summary MATCHES "GUID: (\\{[0-9A-F-]+\\})")
    message(FATAL_ERROR "${stem}.pdb: no GUID in its summary\n${summary}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL wanted_guid)
    message(FATAL_ERROR "${stem}.pdb is ${CMAKE_MATCH_1}, ${name} wants ${wanted_guid}")
  endif()
  if(NOT summary MATCHES "Age: ${wanted_age}\n" OR NOT summary MATCHES "Has Debug Info: true")
    message(FATAL_ERROR "${stem}.pdb: not age ${wanted_age} with debug information\n${summary}")
  endif()

  execute_process(COMMAND "${PDBUTIL}" dump -modules "${pdb}"
                  OUTPUT_VARIABLE modules ERROR_VARIABLE err)
  if(NOT modules MATCHES "\\.(c|cpp)\\.obj`")
    message(FATAL_ERROR "${stem}.pdb describes none of the project's sources")
  endif()
  if(NOT modules MATCHES "Mod ([0-9]+) \\| `\\* Linker \\*`")
    message(FATAL_ERROR "${stem}.pdb has no linker record")
  endif()
  math(EXPR linker "${CMAKE_MATCH_1}")
  execute_process(COMMAND "${PDBUTIL}" dump -symbols -modi=${linker} "${pdb}"
                  OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
  if(NOT symbols MATCHES "-out:([^ \n]*[/\\\\])?${name}[ \n]")
    message(FATAL_ERROR "${stem}.pdb was not linked for ${name}")
  endif()
  message(STATUS "${name}: ${stem}.pdb ${wanted_guid} age ${wanted_age}")
endforeach()
