# Run as a script: r3ddemo refuses, before it draws a frame, an asset folder
# it cannot make, read or write (naming the folder, what it tried and the
# system's reason), a contact sheet whose folder is not there, and a live
# pace out of its range (with the range).
#   cmake -DDEMO=... [-DEMULATOR=...] -DOUTPUT=... -P demo_refusals.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
file(WRITE "${OUTPUT}/a-file" "not a folder")

# run_demo(STATUS PATTERN ARGUMENTS...): exit status STATUS, standard error
# matching PATTERN, no summary and, where frames were asked for, none drawn.
function(run_demo status pattern)
  file(REMOVE_RECURSE "${OUTPUT}/frames")
  execute_process(COMMAND ${RUNNER} ${EMULATOR} "${DEMO}" --frames 2 --size 160x120 ${ARGN}
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL status)
    message(FATAL_ERROR "r3ddemo ${ARGN}: exit status ${got}, not ${status}\n${out}${err}")
  endif()
  if(NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "r3ddemo ${ARGN}: wanted \"${pattern}\" on standard error:\n${err}")
  endif()
  if(out MATCHES "frames? of ")
    message(FATAL_ERROR "r3ddemo ${ARGN}: a summary although it refused:\n${out}")
  endif()
  file(GLOB drawn "${OUTPUT}/frames/frame_*")
  if(drawn)
    message(FATAL_ERROR "r3ddemo ${ARGN}: drew before refusing: ${drawn}")
  endif()
  message(STATUS "r3ddemo ${ARGN}: ${err}")
endfunction()

set(frames --output "${OUTPUT}/frames")
run_demo(1 "r3ddemo: the asset folder [^\n]*a-file is not a folder\n"
         ${frames} --assets "${OUTPUT}/a-file")
run_demo(1 "r3ddemo: cannot make the asset folder [^\n]*a-file.below: [^\n]+\n"
         ${frames} --assets "${OUTPUT}/a-file/below")
run_demo(1 "r3ddemo: cannot write the sheet [^\n]*sheet.png: the folder [^\n]*missing does not exist\n"
         ${frames} --assets "${OUTPUT}/assets" --sheet "${OUTPUT}/missing/sheet.png")
run_demo(1 "r3ddemo: cannot write the sheet [^\n]*sheet.png: [^\n]*a-file is not a folder\n"
         ${frames} --assets "${OUTPUT}/assets" --sheet "${OUTPUT}/a-file/sheet.png")
run_demo(2 "r3ddemo: --fps: 0 is out of range; allowed: 1 to 240\n" --fps 0)
run_demo(2 "r3ddemo: --fps: 241 is out of range; allowed: 1 to 240\n" --live --fps=241)

# Folders the demo may not list or write, by their permissions: POSIX only,
# and as nobody when the tests run as root, since root ignores permissions.
if(WIN32 OR CMAKE_HOST_WIN32 OR EMULATOR)
  return()
endif()
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(RUNNER "")
if(uid STREQUAL "0")
  find_program(SETPRIV setpriv)
  if(NOT SETPRIV)
    message(FATAL_ERROR "running as root without setpriv (util-linux): cannot drop to nobody")
  endif()
  set(RUNNER "${SETPRIV}" --reuid=nobody --regid=nogroup --clear-groups)
endif()
file(MAKE_DIRECTORY "${OUTPUT}/unreadable" "${OUTPUT}/read-only")
file(CHMOD "${OUTPUT}/unreadable" PERMISSIONS OWNER_WRITE OWNER_EXECUTE)
file(CHMOD "${OUTPUT}/read-only" PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                             WORLD_READ WORLD_EXECUTE)
run_demo(1 "r3ddemo: cannot read the asset folder [^\n]*unreadable: Permission denied\n"
         --no-output --assets "${OUTPUT}/unreadable")
run_demo(1 "r3ddemo: cannot write sky-[0-9x]+.jpg into the asset folder [^\n]*read-only: Permission denied\n"
         --no-output --assets "${OUTPUT}/read-only")
file(CHMOD "${OUTPUT}/unreadable" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
