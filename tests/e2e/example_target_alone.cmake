# Building the minimal host example alone in a fresh build folder
# (`cmake --build B --target minimal_host`) gives a program that runs: its
# copies of the driver, the libraries and the assets are built with it.
#   cmake -DSOURCE=... -DOUTPUT=... -DCHECK=... -DGOLDEN=... [-DTOOLCHAIN=...]
#         [-DSANITIZE=ON|OFF] [-DBUILD_TYPE=...] -P example_target_alone.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUTPUT}")
set(options -DR3D_BUILD_TESTS=OFF -DR3D_SANITIZE=${SANITIZE} -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
if(TOOLCHAIN)
  list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${OUTPUT}/build" -G Ninja ${options}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${OUTPUT}/build" --target minimal_host
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the minimal_host target alone does not build:\n${out}")
endif()
set(program "${OUTPUT}/build/examples/minimal_host/minimal_host")
execute_process(COMMAND "${program}" --frames 3 --output "${OUTPUT}/frame.ppm"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "minimal_host built alone: exit status ${status}\n${out}${err}")
endif()
execute_process(COMMAND "${CHECK}" "${OUTPUT}/frame.ppm" "${GOLDEN}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "minimal_host built alone: the last frame does not match ${GOLDEN}:\n${out}${err}")
endif()
