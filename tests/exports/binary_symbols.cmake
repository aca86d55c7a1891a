# Reading the symbols of a built binary for the export checks: the dynamic
# symbols of an ELF shared object (nm, readelf) and the export and import
# tables of a PE DLL (objdump -p), as plain CMake lists.
cmake_minimum_required(VERSION 3.25)

# The names the platform supplies: the rendering library, the host services
# and the window system. The driver may only call them, never define them.
set(PLATFORM_NAME_REGEX "^(R3d|VG|MM|VM|VF)[A-Za-z]")
set(WINDOW_CALLS
    GetDC ReleaseDC GetDeviceCaps GetCurrentObject SelectPalette RealizePalette
    GetSystemPaletteEntries WindowFromDC GetClientRect SetDIBitsToDevice)

function(is_platform_name name result)
  if(name MATCHES "${PLATFORM_NAME_REGEX}" OR name IN_LIST WINDOW_CALLS)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The family a platform name belongs to: renderer, services or window.
function(platform_family name result)
  if(name MATCHES "^R3d")
    set(${result} renderer PARENT_SCOPE)
  elseif(name IN_LIST WINDOW_CALLS)
    set(${result} window PARENT_SCOPE)
  else()
    set(${result} services PARENT_SCOPE)
  endif()
endfunction()

function(run_tool output)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "'${ARGN}' failed (${status}): ${errors}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

function(split_lines text result)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

# nm output ("[value] TYPE name", one a line) as the list of names, without
# ELF symbol versions (name@VERSION).
function(nm_names text result)
  split_lines("${text}" lines)
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F ]*[A-Za-z] ([^ @]+)")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${result} "${names}" PARENT_SCOPE)
endfunction()

# The names a PE DLL exports, from the name pointer table of objdump -p.
function(pe_exports objdump_text result)
  split_lines("${objdump_text}" lines)
  set(names "")
  set(inside FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(inside TRUE)
    elseif(inside AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(inside AND line MATCHES "^[ \t]*$")
      set(inside FALSE)
    endif()
  endforeach()
  set(${result} "${names}" PARENT_SCOPE)
endfunction()

# The imports of a PE DLL from objdump -p, as "dll:name" entries (the DLL
# name in lower case).
function(pe_imports objdump_text result)
  split_lines("${objdump_text}" lines)
  set(entries "")
  set(dll "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*DLL Name: (.+)$")
      string(TOLOWER "${CMAKE_MATCH_1}" dll)
    elseif(dll AND line MATCHES "^[ \t]*vma:")
    elseif(dll AND line MATCHES "^[ \t]*[0-9a-fA-F]+[ \t]+[0-9]+[ \t]+([^ \t]+)")
      list(APPEND entries "${dll}:${CMAKE_MATCH_1}")
    else()
      set(dll "")
    endif()
  endforeach()
  set(${result} "${entries}" PARENT_SCOPE)
endfunction()

# The DLLs a PE binary imports from, in lower case.
function(pe_imported_dlls objdump_text result)
  string(REGEX MATCHALL "DLL Name: [^\n]+" found "${objdump_text}")
  set(dlls "")
  foreach(entry IN LISTS found)
    string(REGEX REPLACE "^DLL Name: " "" dll "${entry}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    list(APPEND dlls "${dll}")
  endforeach()
  set(${result} "${dlls}" PARENT_SCOPE)
endfunction()

# A COFF symbol name as the source spells it: i686 C names carry a leading
# underscore, stdcall names an @bytes suffix.
function(undecorated name result)
  string(REGEX REPLACE "^_" "" name "${name}")
  string(REGEX REPLACE "@[0-9]+$" "" name "${name}")
  set(${result} "${name}" PARENT_SCOPE)
endfunction()

function(fail_if_errors errors what)
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "${what}:\n  ${text}")
  endif()
endfunction()
