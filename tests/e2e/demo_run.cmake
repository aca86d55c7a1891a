# Run as a script: r3ddemo draws a short run of its showcase and must exit
# with status 0, write one PNG per frame and say in one line where they are.
#   cmake -DDEMO=... [-DEMULATOR=...] -DOUTPUT=... -P demo_run.cmake
file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND ${EMULATOR} "${DEMO}" --frames 3 --size 160x120
                        --output "${OUTPUT}/frames" --assets "${OUTPUT}/assets"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "r3ddemo: exit status ${status}\n${out}${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "r3ddemo warned:\n${err}")
endif()
if(NOT out MATCHES "^r3ddemo: 3 frames of showcase at 160x120 [^\n]*frames\n$")
  message(FATAL_ERROR "r3ddemo: not the one-line summary naming the folder:\n${out}")
endif()
foreach(frame 0000 0001 0002)
  if(NOT EXISTS "${OUTPUT}/frames/frame_${frame}.png")
    message(FATAL_ERROR "r3ddemo wrote no frame_${frame}.png")
  endif()
endforeach()
message(STATUS "${out}")
