# Run as a script: r3ddemo whose first frame cannot be written (a folder of
# that name stands in the way) must stop with the system's reason and exit
# status 1, count no frame as written, and leave the folder as it was and
# no temporary file behind.
#   cmake -DDEMO=... [-DEMULATOR=...] -DOUTPUT=... -P demo_write_failure.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}/frames/frame_0000.png/kept")
execute_process(COMMAND ${EMULATOR} "${DEMO}" --frames 3 --size 160x120
                        --output "${OUTPUT}/frames" --assets "${OUTPUT}/assets"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "r3ddemo: exit status ${status}, not 1\n${out}${err}")
endif()
if(NOT err MATCHES "r3ddemo: cannot write [^\n]*frame_0000.png: [^\n]+\n")
  message(FATAL_ERROR "r3ddemo: no reason for the failed write:\n${err}")
endif()
if(out MATCHES "r3ddemo: [1-9][0-9]* frame")
  message(FATAL_ERROR "r3ddemo counted frames it did not write:\n${out}")
endif()
if(NOT IS_DIRECTORY "${OUTPUT}/frames/frame_0000.png/kept")
  message(FATAL_ERROR "r3ddemo removed the folder in the way")
endif()
file(GLOB partial "${OUTPUT}/frames/*.part")
if(partial)
  message(FATAL_ERROR "r3ddemo left temporary files: ${partial}")
endif()
message(STATUS "${err}${out}")
