# Run as a script: one case of include_layering_cases.cmake. Writes the
# case's tree, configures it with the include check as the project's top
# CMakeLists.txt does, runs the check on it as the build would, and stops
# unless the check passes or fails as the case says, naming what the case
# expects it to name.
#   cmake -DCASE=clean -DCHECK=cmake/include_layering.cmake -DOUTPUT=folder
#         -P include_layering_case.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/include_layering_cases.cmake)

set(row "")
foreach(candidate IN LISTS r3d_include_layering_cases)
  if(candidate MATCHES "^${CASE}\\|")
    set(row "${candidate}")
  endif()
endforeach()
if(NOT row)
  message(FATAL_ERROR "no case named '${CASE}' in include_layering_cases.cmake")
endif()
string(REPLACE "|" ";" fields "${row}")
list(POP_FRONT fields name outcome edits)
string(REPLACE " " ";" edits "${edits}")

set(tree ${OUTPUT}/${CASE}/tree)
set(build ${OUTPUT}/${CASE}/build)
file(REMOVE_RECURSE ${OUTPUT}/${CASE})

# The sound tree: each file and the names it includes.
set(files
  "include/r3ddrv.h"
  "platform/renderer/include/r3d.h"
  "platform/services/include/hostsvc.h>r3ddrv.h"
  "platform/renderer/api/context.h>r3d.h"
  "platform/renderer/api/context.cpp>context.h>base/handles.h"
  "platform/renderer/base/handles.h"
  "platform/services/loader.h>hostsvc.h"
  "platform/services/loader.cpp>loader.h"
  "driver/core/records.h>r3ddrv.h"
  "driver/polygons/solid.h>core/records.h"
  "driver/polygons/solid.cpp>solid.h>r3d.h>hostsvc.h"
  "tests/doubles/fixture.h>core/records.h"
  "tests/driver/polygons/solid_test.cpp>core/records.h>fixture.h>polygons/solid.h")
foreach(entry IN LISTS files)
  string(REPLACE ">" ";" parts "${entry}")
  list(POP_FRONT parts file)
  set(text "#pragma once\n")
  foreach(included IN LISTS parts)
    string(APPEND text "#include \"${included}\"\n")
  endforeach()
  file(WRITE ${tree}/${file} "${text}")
endforeach()

# Its targets, as the project makes them: public headers, _internals, the
# libraries' own targets and a test.
set(lists [=[
cmake_minimum_required(VERSION 3.25)
project(layering_case NONE)
include(@CHECK@)
function(case_target name)
  add_library(${name} OBJECT ${ARGN})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE NONE)
endfunction()
add_library(r3ddrv_api INTERFACE)
target_include_directories(r3ddrv_api INTERFACE ${PROJECT_SOURCE_DIR}/include)
add_library(r3d_api INTERFACE)
target_include_directories(r3d_api INTERFACE ${PROJECT_SOURCE_DIR}/platform/renderer/include)
add_library(hostsvc_api INTERFACE)
target_include_directories(hostsvc_api INTERFACE ${PROJECT_SOURCE_DIR}/platform/services/include)
target_link_libraries(hostsvc_api INTERFACE r3ddrv_api)
add_library(r3ddrv_internals INTERFACE)
target_include_directories(r3ddrv_internals INTERFACE ${PROJECT_SOURCE_DIR}/driver)
target_link_libraries(r3ddrv_internals INTERFACE r3ddrv_api r3d_api hostsvc_api)
add_library(r3d_internals INTERFACE)
target_include_directories(r3d_internals INTERFACE ${PROJECT_SOURCE_DIR}/platform/renderer)
target_link_libraries(r3d_internals INTERFACE r3d_api)
add_library(hostsvc_internals INTERFACE)
target_include_directories(hostsvc_internals INTERFACE ${PROJECT_SOURCE_DIR}/platform/services)
target_link_libraries(hostsvc_internals INTERFACE hostsvc_api)
add_library(test_doubles_headers INTERFACE)
target_include_directories(test_doubles_headers INTERFACE ${PROJECT_SOURCE_DIR}/tests/doubles)
case_target(r3d_impl platform/renderer/api/context.cpp)
target_include_directories(r3d_impl PRIVATE ${PROJECT_SOURCE_DIR}/platform/renderer)
target_link_libraries(r3d_impl PRIVATE r3d_api)
case_target(hostsvc_impl platform/services/loader.cpp)
target_include_directories(hostsvc_impl PRIVATE ${PROJECT_SOURCE_DIR}/platform/services)
target_link_libraries(hostsvc_impl PRIVATE hostsvc_api)
case_target(r3ddrv_polygons driver/polygons/solid.cpp)
target_include_directories(r3ddrv_polygons PRIVATE ${PROJECT_SOURCE_DIR}/driver)
target_link_libraries(r3ddrv_polygons PRIVATE r3ddrv_api r3d_api hostsvc_api)
case_target(polygon_tests tests/driver/polygons/solid_test.cpp)
target_link_libraries(polygon_tests PRIVATE r3ddrv_internals test_doubles_headers)
]=])
string(REPLACE "@CHECK@" "${CHECK}" lists "${lists}")

foreach(edit IN LISTS edits)
  if(edit MATCHES "^\\+([^>]+)>(.+)$")
    file(APPEND ${tree}/${CMAKE_MATCH_1} "#include \"${CMAKE_MATCH_2}\"\n")
  elseif(edit MATCHES "^private:([^>]+)>(.+)$")
    string(APPEND lists
      "target_include_directories(${CMAKE_MATCH_1} PRIVATE \${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_2})\n")
  elseif(edit MATCHES "^publish:([^>]+)>(.+)$")
    string(APPEND lists "if(NOT TARGET ${CMAKE_MATCH_1})\n"
      "  add_library(${CMAKE_MATCH_1} INTERFACE)\nendif()\n"
      "target_include_directories(${CMAKE_MATCH_1} INTERFACE \${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_2})\n")
  elseif(edit MATCHES "^link:([^>]+)>(.+)$")
    string(APPEND lists "target_link_libraries(${CMAKE_MATCH_1} PRIVATE ${CMAKE_MATCH_2})\n")
  else()
    message(FATAL_ERROR "${CASE}: no such edit '${edit}'")
  endif()
endforeach()
file(WRITE ${tree}/CMakeLists.txt "${lists}")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${build}
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
set(stage configure)
if(status EQUAL 0)
  set(stage check)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree}
      -DROOTS_FILE=${build}/include_roots.cmake -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
endif()
# CMake wraps its messages; runs of white space count as one space.
string(REGEX REPLACE "[ \t\r\n]+" " " said "${said}")

if(outcome STREQUAL "PASS")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CASE}: the ${stage} refused a sound tree:\n${said}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${CASE}: the check passed a tree it must refuse")
endif()
if(outcome STREQUAL "FAIL_CONFIGURE" AND NOT stage STREQUAL "configure")
  message(FATAL_ERROR "${CASE}: the configure passed, the check at build time refused:\n${said}")
endif()
if(outcome STREQUAL "FAIL" AND NOT stage STREQUAL "check")
  message(FATAL_ERROR "${CASE}: the configure refused, not the check at build time:\n${said}")
endif()
foreach(text IN LISTS fields)
  string(FIND "${said}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${CASE}: the ${stage} did not say '${text}':\n${said}")
  endif()
endforeach()
