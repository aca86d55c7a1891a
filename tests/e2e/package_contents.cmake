# Run as a script: builds the Windows package with cpack and checks that it
# holds the driver, the rendering library, the host services, the demo host,
# the trace tool, the default font and the installing notes, and the kit for
# host developers: the header, the licence, the README, the import
# libraries, the example's sources and program; and that every DLL and
# program is stripped, links its debug file and carries a version resource.
#   cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DPACKAGE=.../name.zip -P package_contents.cmake
execute_process(COMMAND "${CPACK}" --config "${CONFIG}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS "${PACKAGE}")
  message(FATAL_ERROR "cpack failed (${status}):\n${out}${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${PACKAGE}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${PACKAGE}")
endif()
foreach(file r3ddrv.dll 3dr32.dll hostsvc.dll r3ddemo.exe r3dtrace.exe assets/6x12.bdf assets/12x24.bdf installing.md)
  string(FIND "${listing}" "/${file}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PACKAGE} lacks ${file}; it holds:\n${listing}")
  endif()
endforeach()
foreach(file include/r3ddrv.h LICENSE README.md assets/checker.bmp minimal_host.exe
             examples/minimal_host/CMakeLists.txt examples/minimal_host/minimal_host.c
             examples/minimal_host/platform_calls.h)
  string(FIND "${listing}" "/${file}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PACKAGE} lacks ${file}; it holds:\n${listing}")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/package_kit_checks.cmake)
r3d_check_package_kit("${PACKAGE}" "${CONFIG}")
message(STATUS "${PACKAGE}:\n${listing}")
