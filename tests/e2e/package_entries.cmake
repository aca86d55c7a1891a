# The entries of the Windows package by exact name: the set docs/installing.md
# documents, and the check of a ZIP's listing (`cmake -E tar tf`) against it.
# Every entry lies in the package's one folder (CPACK_PACKAGE_FILE_NAME);
# each documented file must be there under its own name, and nothing else
# may be: a renamed file (LICENSE.txt for LICENSE) or a stray one (a test
# program, an unstripped copy) is a broken package too. Directory entries
# are optional (not every ZIP writer makes them), but each must be the
# folder of a documented file.

# The DLLs and programs, each stripped with its debug file beside it.
set(r3d_package_binaries r3ddrv.dll 3dr32.dll hostsvc.dll r3ddemo.exe r3dtrace.exe minimal_host.exe)
# The public headers: the driver's and each platform library's.
set(r3d_package_headers include/r3ddrv.h include/r3d.h include/hostsvc.h include/winsys.h)
# The DLLs that have import libraries and a .def in lib/.
set(r3d_package_libraries r3ddrv 3dr32 hostsvc)
# The pages of docs/ it carries (settings.md when the tree has it) and the
# pictures they show.
set(r3d_package_documents docs/host-guide.md docs/trace.md docs/building.md docs/renderer.md
    docs/images/r3dtrace-report.png)
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/../../docs/settings.md")
  list(APPEND r3d_package_documents docs/settings.md)
endif()
# The example's sources are installed as their whole folder.
get_filename_component(r3d_package_example_source "${CMAKE_CURRENT_LIST_DIR}/../../examples/minimal_host"
                       ABSOLUTE)

# r3d_package_expected_entries(OUT): the files of the package, relative to its
# folder, sorted.
function(r3d_package_expected_entries out)
  set(entries ${r3d_package_headers} assets/6x12.bdf assets/12x24.bdf assets/checker.bmp README.md
              LICENSE installing.md ${r3d_package_documents})
  foreach(binary ${r3d_package_binaries})
    list(APPEND entries ${binary} ${binary}.debug)
  endforeach()
  foreach(name ${r3d_package_libraries})
    list(APPEND entries lib/lib${name}.dll.a lib/${name}.lib lib/${name}.def)
  endforeach()
  file(GLOB_RECURSE example RELATIVE "${r3d_package_example_source}" "${r3d_package_example_source}/*")
  if(NOT example)
    message(FATAL_ERROR "no example sources in ${r3d_package_example_source}")
  endif()
  foreach(file ${example})
    list(APPEND entries examples/minimal_host/${file})
  endforeach()
  list(SORT entries)
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# r3d_check_package_listing(LISTING TOP): LISTING is the text of the ZIP's
# listing, one entry a line; TOP the name of the package's folder. Stops
# with every missing, unexpected and repeated entry named.
function(r3d_check_package_listing listing top)
  r3d_package_expected_entries(expected)
  set(folders "")
  foreach(entry ${expected})
    get_filename_component(folder "${entry}" DIRECTORY)
    while(folder)
      list(APPEND folders "${folder}/")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES folders)

  # Split on line ends only: a name may hold spaces or semicolons, which
  # would otherwise split it or pass as a list of names. The unexpected and
  # repeated names are kept as text for the same reason.
  string(REPLACE ";" "\\;" escaped "${listing}")
  string(REGEX REPLACE "\r?\n" ";" lines "${escaped}")
  string(LENGTH "${top}/" prefix_length)
  set(present "")
  set(unexpected "")
  set(repeated "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    string(SUBSTRING "${line}" 0 ${prefix_length} prefix)
    if(NOT prefix STREQUAL "${top}/")
      string(APPEND unexpected "\n    ${line} (outside ${top}/)")
      continue()
    endif()
    string(SUBSTRING "${line}" ${prefix_length} -1 entry)
    if(entry STREQUAL "")
      continue()
    endif()
    # No documented name holds one.
    string(FIND "${entry}" ";" semicolon)
    if(NOT semicolon EQUAL -1)
      string(APPEND unexpected "\n    ${entry}")
      continue()
    endif()
    if(entry MATCHES "/$")
      list(FIND folders "${entry}" at)
    else()
      list(FIND expected "${entry}" at)
      list(FIND present "${entry}" seen)
      if(NOT seen EQUAL -1)
        string(APPEND repeated "\n    ${entry}")
      endif()
      list(APPEND present "${entry}")
    endif()
    if(at EQUAL -1)
      string(APPEND unexpected "\n    ${entry}")
    endif()
  endforeach()
  set(missing ${expected})
  if(present)
    list(REMOVE_ITEM missing ${present})
  endif()
  list(JOIN missing "\n    " missing_names)
  if(missing OR unexpected OR repeated)
    set(report "the package's entries are not the documented set (in ${top}/):")
    if(missing)
      string(APPEND report "\n  missing:\n    ${missing_names}")
    endif()
    if(unexpected)
      string(APPEND report "\n  unexpected:${unexpected}")
    endif()
    if(repeated)
      string(APPEND report "\n  repeated:${repeated}")
    endif()
    message(FATAL_ERROR "${report}\nThe listing:\n${listing}")
  endif()
endfunction()
