# Run as a script: r3dtrace report of the demo's 8-frame trace opened from
# disk in headless Chromium, a call chosen by the address's fragment: the
# page loads with no console message and no script or image error, shows
# one thumbnail per frame the replay writes, and shows the picture after the
# chosen call, loaded.
#   cmake -DTRACE_TOOL=... [-DEMULATOR=...] -DCHROMIUM=... -DTRACES=... -DOUTPUT=...
#         -P report_in_chromium.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
set(trace "${TRACES}/showcase_8.r3dtrace")

function(run_tool)
  execute_process(COMMAND ${EMULATOR} "${TRACE_TOOL}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "r3dtrace ${ARGN}: exit status ${status}\n${out}${err}")
  endif()
  string(REPLACE "\r" "" out "${out}")
  set(tool_out "${out}" PARENT_SCOPE)
endfunction()

run_tool(report "${trace}" --output "${OUTPUT}/report")
run_tool(replay "${trace}" --output "${OUTPUT}/frames")
file(STRINGS "${OUTPUT}/frames/frames.txt" frames)
list(LENGTH frames frame_count)
# The call chosen: the trace's first drawing of a primitive.
run_tool(dump "${trace}")
string(REGEX MATCH "\n([0-9]+) frame=[0-9]+ context=([0-9]+) R3dPrimitive\\(" ignored "\n${tool_out}")
set(call ${CMAKE_MATCH_1})
set(context ${CMAKE_MATCH_2})
if(call STREQUAL "")
  message(FATAL_ERROR "the trace draws no primitive")
endif()

execute_process(COMMAND "${CHROMIUM}" --headless --no-sandbox --disable-gpu
                        --user-data-dir=${OUTPUT}/profile --enable-logging=stderr --v=0
                        --virtual-time-budget=10000
                        --dump-dom "file://${OUTPUT}/report/index.html#call=${call}"
                RESULT_VARIABLE status OUTPUT_VARIABLE dom ERROR_VARIABLE log
                TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "chromium: exit status ${status}\n${log}")
endif()
string(REGEX MATCHALL "[^\n]*:CONSOLE[^\n]*" console "${log}")
if(console)
  message(FATAL_ERROR "the page wrote to the console:\n${console}")
endif()
foreach(wanted IN ITEMS "data-errors=\"0\"" "data-ready=\"1\"")
  string(FIND "${dom}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${wanted} on the page:\n${dom}")
  endif()
endforeach()
string(REGEX MATCHALL "<img class=\"thumb\"" thumbs "${dom}")
list(LENGTH thumbs thumb_count)
if(NOT thumb_count EQUAL frame_count OR frame_count EQUAL 0)
  message(FATAL_ERROR "the page shows ${thumb_count} thumbnails; the replay writes ${frame_count} frames")
endif()
string(LENGTH "0000000${call}" padded)
math(EXPR skip "${padded} - 8")
string(SUBSTRING "0000000${call}" ${skip} 8 number)
# call_NNNNNNNN.png, with _cK when the trace had contexts open at once.
string(REGEX MATCH "<img id=\"snapshot\"[^>]*>" shown "${dom}")
string(REGEX MATCH "src=\"(snapshots/call_${number}(_c${context})?\\.png)\"" ignored "${shown}")
set(picture "${CMAKE_MATCH_1}")
if(picture STREQUAL "")
  message(FATAL_ERROR "call ${call}: the picture shown is \"${shown}\", not call ${call}'s")
endif()
foreach(wanted IN ITEMS "data-call=\"${call}\"" "data-loaded=\"1\"")
  string(FIND "${shown}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "call ${call}: the picture shown is \"${shown}\", wanted ${wanted}")
  endif()
endforeach()
if(NOT EXISTS "${OUTPUT}/report/${picture}")
  message(FATAL_ERROR "the report holds no ${picture}")
endif()
