# Run as a script: r3ddemo given a driver path that does not exist, a
# folder, a file that is no library and a library that is no driver must
# each print one line and exit with status 1; the folder is called one.
#   cmake -DDEMO=... [-DEMULATOR=...] -DTEXT_FILE=... -DNOT_A_DRIVER=... -DOUTPUT=... -P demo_exit_status.cmake
file(MAKE_DIRECTORY "${OUTPUT}/a-folder")
foreach(driver "${OUTPUT}/no-such-driver" "${OUTPUT}/a-folder" "${TEXT_FILE}" "${NOT_A_DRIVER}")
  execute_process(COMMAND ${EMULATOR} "${DEMO}" --driver "${driver}" --frames 1 --output "${OUTPUT}/frames"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "r3ddemo --driver ${driver}: exit status ${status}, not 1\n${out}${err}")
  endif()
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(NOT lines EQUAL 1 OR NOT err MATCHES "^r3ddemo: cannot load the driver ")
    message(FATAL_ERROR "r3ddemo --driver ${driver}: not a one-line error:\n${err}")
  endif()
  if(driver STREQUAL "${OUTPUT}/a-folder" AND NOT err MATCHES "it is a folder")
    message(FATAL_ERROR "r3ddemo --driver ${driver}: the folder not called a folder:\n${err}")
  endif()
  message(STATUS "refused ${driver}: ${err}")
endforeach()
