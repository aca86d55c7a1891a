# Run as a script: records r3ddemo drawing one scene at the golden size with
# R3D_TRACE set, replays the trace with r3dtrace, and compares the replayed
# read-back frames with the golden pictures pixel for pixel.
#   cmake -DDEMO=... -DTRACE_TOOL=... -DCHECK=... [-DEMULATOR=...] -DGOLDEN=...
#         -DSCENE=... -DFRAME_COUNT=... -DFRAMES=a,b -DOUTPUT=... -P trace_golden.cmake
string(REPLACE "," ";" frames "${FRAMES}")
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
execute_process(COMMAND ${EMULATOR} "${TRACE_TOOL}" replay "${trace}" --output "${OUTPUT}/replay"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "r3dtrace replay: exit status ${status}\n${out}${err}")
endif()
message(STATUS "${out}")
execute_process(COMMAND ${EMULATOR} "${CHECK}" "${OUTPUT}/replay" "${GOLDEN}" ${SCENE} ${frames}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replayed frames are not the golden ones (${status}):\n${out}${err}")
endif()
message(STATUS "${out}")
