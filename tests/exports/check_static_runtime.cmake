# The project's Windows binaries carry the compiler runtime inside: none of
# them imports libgcc_s, libstdc++ or libwinpthread, so nothing of the
# compiler's has to ship beside them.
#   -DOBJDUMP=<objdump> -DBINARIES=<file>[;<file>...]
include(${CMAKE_CURRENT_LIST_DIR}/binary_symbols.cmake)

set(errors "")
foreach(binary IN LISTS BINARIES)
  run_tool(table ${OBJDUMP} -p ${binary})
  pe_imported_dlls("${table}" dlls)
  foreach(dll IN LISTS dlls)
    if(dll MATCHES "^(libgcc_s|libstdc\\+\\+|libwinpthread)")
      list(APPEND errors "${binary} imports ${dll}")
    endif()
  endforeach()
  message(STATUS "${binary} imports: ${dlls}")
endforeach()
fail_if_errors("${errors}" "compiler runtime DLLs imported")
