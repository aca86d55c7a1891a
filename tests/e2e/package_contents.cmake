# Run as a script: builds the Windows package with cpack and checks that its
# entries are exactly the documented set by name (package_entries.cmake:
# the driver, the rendering library, the host services, the demo host, the
# trace tool, the fonts and the installing notes, and the kit for host
# developers: the header, the licence, the README, the import libraries, the
# example's sources and program, and a debug file for each DLL and program);
# and that every DLL and program is stripped, links its debug file and
# carries a version resource (package_kit_checks.cmake).
#   cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DPACKAGE=.../name.zip -P package_contents.cmake
# With LISTING, checks only the names of a listing (`cmake -E tar tf` of a
# package, or one made by hand) against the documented set, TOP being the
# package's folder:
#   cmake -DLISTING=listing.txt -DTOP=r3ddrv-0.1.0-win32 -P package_contents.cmake
include(${CMAKE_CURRENT_LIST_DIR}/package_entries.cmake)

if(DEFINED LISTING)
  if(NOT TOP)
    message(FATAL_ERROR "give the package's folder with -DTOP=")
  endif()
  file(READ "${LISTING}" listing)
  r3d_check_package_listing("${listing}" "${TOP}")
  return()
endif()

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
include("${CONFIG}")
r3d_check_package_listing("${listing}" "${CPACK_PACKAGE_FILE_NAME}")
include(${CMAKE_CURRENT_LIST_DIR}/package_kit_checks.cmake)
r3d_check_package_kit("${PACKAGE}" "${CONFIG}")
message(STATUS "${PACKAGE}:\n${listing}")
