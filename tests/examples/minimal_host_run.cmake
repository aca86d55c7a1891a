# Run as a script: the minimal host draws three frames with the driver and
# assets beside it, exits with status 0 and one summary line, and its last
# frame matches the reference.
#   cmake -DEXAMPLE=... -DCHECK=... [-DEMULATOR=...] -DGOLDEN=... -DOUTPUT=... -P minimal_host_run.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
execute_process(COMMAND ${EMULATOR} "${EXAMPLE}" --frames 3 --output "${OUTPUT}/frame.ppm"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "minimal_host: exit status ${status}\n${out}${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "minimal_host wrote to standard error:\n${err}")
endif()
if(NOT out MATCHES "^minimal_host: 3 frames at 320x240 through [^\n]+\n$")
  message(FATAL_ERROR "minimal_host: not the one-line summary:\n${out}")
endif()
execute_process(COMMAND ${EMULATOR} "${CHECK}" "${OUTPUT}/frame.ppm" "${GOLDEN}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the last frame does not match ${GOLDEN}:\n${out}${err}")
endif()
message(STATUS "${out}")
