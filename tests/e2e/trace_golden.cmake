# Run as a script: records r3ddemo drawing one scene at the golden size with
# R3D_TRACE set, replays the trace with r3dtrace on each number of threads
# of THREADS, and compares the replayed read-back frames with the golden
# pictures pixel for pixel.
#   cmake -DDEMO=... -DTRACE_TOOL=... -DCHECK=... [-DEMULATOR=...] -DGOLDEN=...
#         -DSCENE=... -DFRAME_COUNT=... -DFRAMES=a,b -DTHREADS=1,2 -DOUTPUT=...
#         -P trace_golden.cmake
string(REPLACE "," ";" frames "${FRAMES}")
string(REPLACE "," ";" thread_counts "${THREADS}")
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
set(trace "${OUTPUT}/${SCENE}.r3dtrace")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "R3D_TRACE=${trace}"
                        ${EMULATOR} "${DEMO}" --scene ${SCENE} --frames ${FRAME_COUNT}
                        --size 320x240 --output "${OUTPUT}/recorded" --assets "${OUTPUT}/assets"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "r3ddemo: exit status ${status}\n${out}${err}")
endif()
if(NOT EXISTS "${trace}")
  message(FATAL_ERROR "r3ddemo with R3D_TRACE wrote no trace")
endif()
foreach(threads IN LISTS thread_counts)
  set(replayed "${OUTPUT}/replay-${threads}")
  execute_process(COMMAND ${EMULATOR} "${TRACE_TOOL}" replay "${trace}" --output "${replayed}"
                          --threads ${threads}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "r3dtrace replay on ${threads} threads: exit status ${status}\n${out}${err}")
  endif()
  message(STATUS "${out}")
  execute_process(COMMAND ${EMULATOR} "${CHECK}" "${replayed}" "${GOLDEN}" ${SCENE} ${frames}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the frames replayed on ${threads} threads are not the golden ones "
                        "(${status}):\n${out}${err}")
  endif()
  message(STATUS "${threads} threads: ${out}")
endforeach()
