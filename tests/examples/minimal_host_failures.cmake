# Run as a script: each failure the minimal host meets ends it with a nonzero
# status and one line on standard error that says what failed; a failure
# after the channel is open still closes everything (the sanitizer build
# reports leaks as a failure of its own).
#   cmake -DEXAMPLE=... [-DEMULATOR=...] -DNOT_A_DRIVER=... -DOUTPUT=... -P minimal_host_failures.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}/no-texture")

function(expect_failure what wanted_status wanted_text)
  execute_process(COMMAND ${EMULATOR} "${EXAMPLE}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL wanted_status)
    message(FATAL_ERROR "${what}: exit status ${status}, not ${wanted_status}\n${out}${err}")
  endif()
  if(NOT err MATCHES "^minimal_host: [^\n]*${wanted_text}[^\n]*\n$")
    message(FATAL_ERROR "${what}: not one line saying \"${wanted_text}\":\n${err}")
  endif()
endfunction()

expect_failure("a frame count of 0" 2 "--frames takes a count" --frames 0)
expect_failure("an unknown option" 2 "unknown option --size" --size 10x10)
expect_failure("a driver path that names nothing" 1 "cannot load"
               --frames 1 --driver "${OUTPUT}/no-such-driver")
expect_failure("a library that is not the driver" 1 "exports no Description"
               --frames 1 --driver "${NOT_A_DRIVER}")
expect_failure("an asset folder without the texture" 1 "LoadImage\\(checker.bmp\\) failed with result"
               --frames 1 --assets "${OUTPUT}/no-texture")
