# Run as a script: r3ddemo draws short runs of its showcase and must exit
# with status 0, write one PNG per frame and say in one line where they are;
# and the frames must be the ones asked for: of the size given with --size,
# each a picture of its own (the scene moves from frame to frame), and at
# the golden size the very frames of the golden references
# (golden/showcase_f1.png and showcase_f3.png, of a run of four frames).
#   cmake -DDEMO=... [-DEMULATOR=...] -DCHECK=r3d_frame_check -DGOLDEN=golden-folder
#         -DOUTPUT=... -P demo_run.cmake
file(REMOVE_RECURSE "${OUTPUT}")

function(check_frames)
  execute_process(COMMAND ${EMULATOR} "${CHECK}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "r3d_frame_check ${command}: exit status ${status}\n${out}${err}")
  endif()
endfunction()

# size: the channel size, also the frames' size; frames: their count.
function(run_demo size frames folder)
  execute_process(COMMAND ${EMULATOR} "${DEMO}" --frames ${frames} --size ${size}
                          --output "${folder}" --assets "${OUTPUT}/assets"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "r3ddemo: exit status ${status}\n${out}${err}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "r3ddemo warned:\n${err}")
  endif()
  if(NOT out MATCHES "^r3ddemo: ${frames} frames of showcase at ${size} [^\n]*frames\n$")
    message(FATAL_ERROR "r3ddemo: not the one-line summary naming the folder:\n${out}")
  endif()
  file(GLOB written RELATIVE "${folder}" "${folder}/*")
  list(SORT written)
  set(expected "")
  math(EXPR last "${frames} - 1")
  foreach(frame RANGE ${last})
    string(LENGTH "${frame}" digits)
    math(EXPR pad "4 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    list(APPEND expected "frame_${zeros}${frame}.png")
  endforeach()
  if(NOT written STREQUAL expected)
    message(FATAL_ERROR "r3ddemo wrote ${written}, not ${expected}")
  endif()
  message(STATUS "${out}")
endfunction()

# Width and height unequal, so that the one given for the other shows.
run_demo(160x120 3 "${OUTPUT}/frames")
foreach(frame 0000 0001 0002)
  check_frames(size "${OUTPUT}/frames/frame_${frame}.png" 160 120)
endforeach()
check_frames(differ "${OUTPUT}/frames/frame_0000.png" "${OUTPUT}/frames/frame_0001.png")
check_frames(differ "${OUTPUT}/frames/frame_0001.png" "${OUTPUT}/frames/frame_0002.png")
check_frames(differ "${OUTPUT}/frames/frame_0000.png" "${OUTPUT}/frames/frame_0002.png")

run_demo(320x240 4 "${OUTPUT}/at-golden-size/frames")
check_frames(same "${OUTPUT}/at-golden-size/frames/frame_0001.png" "${GOLDEN}/showcase_f1.png")
check_frames(same "${OUTPUT}/at-golden-size/frames/frame_0003.png" "${GOLDEN}/showcase_f3.png")
check_frames(differ "${OUTPUT}/at-golden-size/frames/frame_0000.png" "${OUTPUT}/at-golden-size/frames/frame_0001.png")
check_frames(differ "${OUTPUT}/at-golden-size/frames/frame_0002.png" "${OUTPUT}/at-golden-size/frames/frame_0003.png")
