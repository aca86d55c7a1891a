# Run as a script: records the traces the state, diff and report tests read, r3ddemo's
# showcase scene at 160x120 with R3D_TRACE set, once of 8 frames and once of
# 9, into OUTPUT (showcase_8.r3dtrace, showcase_9.r3dtrace).
#   cmake -DDEMO=... [-DEMULATOR=...] -DOUTPUT=... -P record_demo_traces.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
foreach(frames IN ITEMS 8 9)
  set(trace "${OUTPUT}/showcase_${frames}.r3dtrace")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "R3D_TRACE=${trace}"
                          ${EMULATOR} "${DEMO}" --scene showcase --frames ${frames}
                          --size 160x120 --output "${OUTPUT}/recorded_${frames}"
                          --assets "${OUTPUT}/assets"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT EXISTS "${trace}")
    message(FATAL_ERROR "r3ddemo with R3D_TRACE: exit status ${status}\n${out}${err}")
  endif()
endforeach()
