# Run as a script: scripts/package, run on this Windows build (the same
# install rules, cpack steps and ZIP as its own build makes, without building
# everything again), must print the path of a ZIP it has just made whose
# entries are exactly the documented set and whose files pass the kit checks;
# unpacked, every file its README.md and installing.md list must be there,
# the example must build against it as its README says, and the example so
# built must draw the same last frame as the package's own minimal_host.exe.
#   cmake -DSCRIPT=.../scripts/package -DBUILD=<build folder> -DPACKAGE=<its ZIP>
#         -DCONFIG=.../CPackConfig.cmake -DC_COMPILER=<mingw gcc> [-DEMULATOR=...]
#         -DOUTPUT=<work folder> -P package_script_run.cmake
include(${CMAKE_CURRENT_LIST_DIR}/package_entries.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_kit_checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_document_check.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_links.cmake)

file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
# Made by this run, not left by an earlier one.
file(REMOVE "${PACKAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env R3D_PACKAGE_BUILD=${BUILD} "${SCRIPT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scripts/package failed (${status}):\n${out}${err}")
endif()
string(REGEX MATCH "[^\n]+\n?$" printed "${out}")
string(STRIP "${printed}" printed)
file(REAL_PATH "${PACKAGE}" package)
if(NOT printed STREQUAL package OR NOT EXISTS "${package}")
  message(FATAL_ERROR "scripts/package's last line is '${printed}', not the ZIP it made (${package}):\n${out}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${package}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${package}")
endif()
include("${CONFIG}")
r3d_check_package_listing("${listing}" "${CPACK_PACKAGE_FILE_NAME}")
r3d_check_package_kit("${package}" "${CONFIG}")

set(unpacked "${OUTPUT}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${package}" WORKING_DIRECTORY "${unpacked}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${package}")
endif()
set(root "${unpacked}/${CPACK_PACKAGE_FILE_NAME}")
r3d_check_document_files("${root}" README.md)
r3d_check_document_files("${root}" installing.md)
r3d_check_package_links("${root}")

# The example's build as the package's README gives it, cross-compiling.
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${root}/examples/minimal_host" -B "${OUTPUT}/example"
                        -G Ninja -DCMAKE_SYSTEM_NAME=Windows "-DCMAKE_C_COMPILER=${C_COMPILER}"
                        "-DR3DDRV_ROOT=${root}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example does not configure against the package (${status}):\n${out}${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${OUTPUT}/example"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example does not build against the package (${status}):\n${out}${err}")
endif()

# Both draw with the package's DLLs and fonts, found beside the program.
foreach(program "${root}/minimal_host.exe" "${OUTPUT}/example/minimal_host.exe")
  get_filename_component(folder "${program}" DIRECTORY)
  execute_process(COMMAND ${EMULATOR} "${program}" --frames 3 --output "${folder}/frame.ppm"
                  WORKING_DIRECTORY "${folder}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT EXISTS "${folder}/frame.ppm")
    message(FATAL_ERROR "${program} --frames 3: exit status ${status}\n${out}${err}")
  endif()
endforeach()
file(SHA256 "${root}/frame.ppm" packaged)
file(SHA256 "${OUTPUT}/example/frame.ppm" built)
if(NOT packaged STREQUAL built)
  message(FATAL_ERROR "the example built from the package draws another frame than its minimal_host.exe")
endif()
message(STATUS "scripts/package made ${package}; the example builds and draws against it")
