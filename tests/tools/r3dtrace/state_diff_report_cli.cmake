# Run as a script: the state, diff and report commands through the built program on the
# demo's traces (record_demo_traces.cmake): diff of the 8-frame and the
# 9-frame recording names the frame counts, exits 1 and, without --output,
# writes no image anywhere; replay --snapshot-at a swap writes the very
# file the replay writes for that frame; state at a call names the context
# and its bits.
#   cmake -DTRACE_TOOL=... [-DEMULATOR=...] -DTRACES=... -DOUTPUT=...
#         -P state_diff_report_cli.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}/cwd")
set(eight "${TRACES}/showcase_8.r3dtrace")
set(nine "${TRACES}/showcase_9.r3dtrace")

function(run_tool expected)
  execute_process(COMMAND ${EMULATOR} "${TRACE_TOOL}" ${ARGN}
                  WORKING_DIRECTORY "${OUTPUT}/cwd"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  if(NOT status EQUAL expected)
    message(FATAL_ERROR "r3dtrace ${ARGN}: exit status ${status}, not ${expected}\n${out}${err}")
  endif()
  set(tool_out "${out}" PARENT_SCOPE)
endfunction()

function(expect_in text wanted what)
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no \"${wanted}\" in:\n${text}")
  endif()
endfunction()

run_tool(1 diff "${eight}" "${nine}")
expect_in("${tool_out}" "A has 8 frames, B 9 (frame marks: A 16, B 18)\n" "diff 8 9")
file(GLOB left "${OUTPUT}/cwd/*")
if(left)
  message(FATAL_ERROR "diff without --output left ${left}")
endif()

# The swaps, from the replay's list of frames: a snapshot at each is its frame.
run_tool(0 replay "${eight}" --output "${OUTPUT}/frames")
file(STRINGS "${OUTPUT}/frames/frames.txt" marks REGEX " swap ")
list(LENGTH marks swap_count)
if(NOT swap_count EQUAL 8)
  message(FATAL_ERROR "frames.txt lists ${swap_count} swaps, not 8")
endif()
set(calls "")
foreach(mark IN LISTS marks)
  string(REGEX MATCH "^[^ ]+" name "${mark}")
  string(REGEX MATCH "call=([0-9]+)" ignored "${mark}")
  list(APPEND calls ${CMAKE_MATCH_1})
  list(APPEND names ${name})
endforeach()
string(JOIN "," at ${calls})
run_tool(0 replay "${eight}" --output "${OUTPUT}/snapshots" --snapshot-at ${at})
file(STRINGS "${OUTPUT}/snapshots/snapshots.txt" listed)
foreach(i RANGE 7)
  list(GET listed ${i} line)
  list(GET names ${i} name)
  string(REGEX MATCH "^[^ ]+" snapshot "${line}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                          "${OUTPUT}/snapshots/${snapshot}" "${OUTPUT}/frames/${name}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "the snapshot ${snapshot} is not the replay's frame ${name}")
  endif()
endforeach()

list(GET calls 0 first_swap)
run_tool(0 state "${eight}" --call ${first_swap})
expect_in("${tool_out}" "after call ${first_swap} (frame 1): R3dSwapBuffers(" "state")
expect_in("${tool_out}" "  buffering: double\n" "state")
