# Run as a script: r3ddemo whose first frame cannot be written (a folder of
# that name stands in the way) must stop with the system's reason and exit
# status 1, count only the frames that are on disk (the other writers may
# finish later frames meanwhile), and leave the folder as it was and no
# temporary file behind; and an empty folder at a temporary name stays, named
# in the reason.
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
file(GLOB candidates "${OUTPUT}/frames/frame_*.png")
set(on_disk 0)
foreach(candidate IN LISTS candidates)
  if(NOT IS_DIRECTORY "${candidate}")
    math(EXPR on_disk "${on_disk} + 1")
  endif()
endforeach()
set(counted 0)
if(out MATCHES "r3ddemo: ([0-9]+) frames? ")
  set(counted "${CMAKE_MATCH_1}")
endif()
if(NOT counted EQUAL on_disk)
  message(FATAL_ERROR "r3ddemo counted ${counted} frames, ${on_disk} on disk:\n${out}")
endif()
if(NOT IS_DIRECTORY "${OUTPUT}/frames/frame_0000.png/kept")
  message(FATAL_ERROR "r3ddemo removed the folder in the way")
endif()
file(GLOB partial "${OUTPUT}/frames/*.part")
if(partial)
  message(FATAL_ERROR "r3ddemo left temporary files: ${partial}")
endif()
message(STATUS "${err}${out}")

# An empty folder at a frame's temporary name is the user's too: the write
# of that frame fails naming it, and the folder stays.
file(REMOVE_RECURSE "${OUTPUT}/frames")
file(MAKE_DIRECTORY "${OUTPUT}/frames/frame_0000.png.part")
execute_process(COMMAND ${EMULATOR} "${DEMO}" --frames 3 --size 160x120
                        --output "${OUTPUT}/frames" --assets "${OUTPUT}/assets"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "r3ddemo: exit status ${status}, not 1\n${out}${err}")
endif()
if(NOT err MATCHES "r3ddemo: cannot write [^\n]*frame_0000.png: frame_0000.png.part is in the way")
  message(FATAL_ERROR "r3ddemo: no reason for the folder at the temporary name:\n${err}")
endif()
if(NOT IS_DIRECTORY "${OUTPUT}/frames/frame_0000.png.part")
  message(FATAL_ERROR "r3ddemo removed the folder at the temporary name")
endif()
if(EXISTS "${OUTPUT}/frames/frame_0000.png")
  message(FATAL_ERROR "r3ddemo wrote frame_0000.png although its temporary name was taken")
endif()
message(STATUS "${err}${out}")
