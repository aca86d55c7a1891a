# Run as a script: builds the Windows package with cpack and checks that it
# holds the driver, the rendering library, the host services, the demo host,
# the trace tool, the default font and the installing notes.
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
message(STATUS "${PACKAGE}:\n${listing}")
