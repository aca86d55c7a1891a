# Run as a script: the demo with a settings file named by R3D_CONFIG. The
# file's values are used, the environment overrides them, a value not
# allowed is named once on standard error with its range and the default
# applies, R3D_LOG=1 prints the settings in force when the library loads,
# and a file that cannot be read is said so; the frames are drawn in every
# case.
#   cmake -DDEMO=... [-DEMULATOR=...] -DOUTPUT=... -P settings_file_run.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
set(conf "${OUTPUT}/settings.conf")
file(WRITE "${conf}" "# a settings file\nR3D_LOG = 1\nR3D_THREADS = abc\n")

# run_demo(ERR_VARIABLE env...): the demo drawing one frame with env set.
function(run_demo err_variable)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN}
                          ${EMULATOR} "${DEMO}" --frames 1 --size 320x240 --no-output
                          --assets "${OUTPUT}/assets"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "r3ddemo: exit status ${status}\n${out}${err}")
  endif()
  string(REPLACE "\r" "" err "${err}")
  set(${err_variable} "${err}" PARENT_SCOPE)
endfunction()

function(expect_line text line)
  string(FIND "${text}" "${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "standard error lacks the line\n  ${line}\nit said:\n${text}")
  endif()
endfunction()

run_demo(err R3D_CONFIG=${conf})
expect_line("${err}" "3dr32: settings file: ${conf}")
expect_line("${err}" "3dr32: R3D_LOG = 1 (${conf} line 2)")
expect_line("${err}" "3dr32: R3D_THREADS = abc (${conf} line 3)")
expect_line("${err}" "3dr32: R3D_THREADS=abc (${conf} line 3): not allowed, a whole number from 1 (above 64: 64); using the default (the machine's cores, at most 16)")
string(REGEX MATCHALL "not allowed" said "${err}")
list(LENGTH said times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "the refused value was said ${times} times, not once:\n${err}")
endif()

run_demo(err R3D_CONFIG=${conf} R3D_THREADS=2)
expect_line("${err}" "3dr32: R3D_THREADS = 2 (the environment)")
if(err MATCHES "not allowed")
  message(FATAL_ERROR "the environment's allowed value did not override the file's:\n${err}")
endif()

run_demo(err R3D_CONFIG=${OUTPUT}/no-such.conf)
if(NOT err MATCHES "3dr32: settings file [^\n]*no-such.conf: cannot be read \\([^)\n]+\\); no settings file is used\n")
  message(FATAL_ERROR "a missing settings file was not said:\n${err}")
endif()
