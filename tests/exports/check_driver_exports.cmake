# The driver exports exactly Description, OpenChannel and CloseChannel,
# undecorated: a host finds them by these names and nothing else of the
# driver is visible.
#   -DBINARY=<driver> -DFORMAT=elf|pe -DNM=<nm> -DOBJDUMP=<objdump>
include(${CMAKE_CURRENT_LIST_DIR}/binary_symbols.cmake)

set(expected CloseChannel Description OpenChannel)

if(FORMAT STREQUAL "pe")
  run_tool(table ${OBJDUMP} -p ${BINARY})
  pe_exports("${table}" exported)
else()
  run_tool(symbols ${NM} -D --defined-only ${BINARY})
  nm_names("${symbols}" exported)
endif()

list(SORT exported)
if(NOT exported STREQUAL expected)
  list(JOIN exported ", " found)
  message(FATAL_ERROR "${BINARY} exports [${found}]; expected exactly [CloseChannel, Description, OpenChannel]")
endif()
message(STATUS "${BINARY} exports exactly: ${exported}")
