# Which part of the tree each source may include, checked at every build.
#
# Dependencies run one way: the host and the example see only the public
# headers; each platform library sees its own files and the public headers
# below it; inside the driver each subsystem sees those below it
# (channel -> images -> viewports -> polygons -> core, channel -> overlay ->
# core). The build's include folders stop most wrong includes; this check
# stops the rest (the driver's subsystems name each other by path from the
# top of the tree, so its include folder reaches every file). No platform
# file includes anything of the driver. Inside each platform library and
# each driver subsystem no files include each other, directly or round a
# cycle.
#
# Included from the top CMakeLists.txt, it adds the target that runs the
# check. Run as a script (cmake -DSOURCE_DIR=<tree> -P include_layering.cmake)
# it checks the tree and fails naming every include out of place.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_custom_target(include_layering ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/include_layering.cmake
    COMMENT "Checking that every include runs one way"
    VERBATIM)
  return()
endif()

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "include_layering: set SOURCE_DIR to the tree to check")
endif()

# The public headers, by the name their users include them with.
set(public_header_r3ddrv.h include/r3ddrv.h)
set(public_header_r3d.h platform/renderer/include/r3d.h)
set(public_header_hostsvc.h platform/services/include/hostsvc.h)
set(public_header_winsys.h platform/window/include/winsys.h)

# The part a path (relative to the tree) belongs to; empty for a part that
# may include anything (tests, benchmarks, fuzz targets, tools).
function(layer_of path out)
  set(part "")
  if(path STREQUAL "include/r3ddrv.h")
    set(part r3ddrv_api)
  elseif(path MATCHES "^platform/renderer/include/")
    set(part r3d_api)
  elseif(path MATCHES "^platform/services/include/")
    set(part hostsvc_api)
  elseif(path MATCHES "^platform/window/include/")
    set(part winsys_api)
  elseif(path MATCHES "^platform/([a-z]+)/")
    set(part "platform.${CMAKE_MATCH_1}")
  elseif(path MATCHES "^driver/([a-z]+)/")
    set(part "driver.${CMAKE_MATCH_1}")
  elseif(path MATCHES "^host/")
    set(part host)
  elseif(path MATCHES "^examples/([a-z_]+)/")
    set(part "example.${CMAKE_MATCH_1}")
  endif()
  set(${out} "${part}" PARENT_SCOPE)
endfunction()

# What each part may include besides its own files.
set(public_apis r3ddrv_api r3d_api hostsvc_api winsys_api)
set(below_r3ddrv_api "")
set(below_r3d_api "")
set(below_winsys_api "")
set(below_hostsvc_api r3ddrv_api)
set(below_platform.renderer r3d_api winsys_api platform.trace)
set(below_platform.services hostsvc_api r3ddrv_api)
set(below_platform.window winsys_api)
set(below_platform.trace r3d_api)
set(below_driver.core ${public_apis})
set(below_driver.polygons driver.core ${below_driver.core})
set(below_driver.overlay driver.core ${below_driver.core})
set(below_driver.viewports driver.polygons ${below_driver.polygons})
set(below_driver.images driver.viewports ${below_driver.viewports})
set(below_driver.channel driver.images driver.overlay ${below_driver.images})
set(below_host r3ddrv_api hostsvc_api winsys_api)
set(below_example.minimal_host r3ddrv_api hostsvc_api winsys_api)

# Inside these parts no files include each other, directly or round a
# cycle; a source and the header of the same name count as one, so a file
# whose source includes a header that includes the file's own header is a
# cycle too.
set(acyclic_parts platform.renderer platform.services platform.window platform.trace
  driver.core driver.polygons driver.overlay driver.viewports driver.images driver.channel)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/include/*.h
  ${SOURCE_DIR}/driver/*.h ${SOURCE_DIR}/driver/*.cpp
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
  ${SOURCE_DIR}/host/*.h ${SOURCE_DIR}/host/*.cpp
  ${SOURCE_DIR}/examples/*.h ${SOURCE_DIR}/examples/*.c)

set(faults "")
set(units "")
foreach(source IN LISTS sources)
  layer_of(${source} from)
  if(from STREQUAL "")
    continue()
  endif()
  if(NOT DEFINED below_${from})
    list(APPEND faults "${source}: in no known part of the tree")
    continue()
  endif()
  get_filename_component(folder ${source} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
    # A name is found beside the file first, then from the top of the tree,
    # then among the public headers; anything else is not the project's.
    if(EXISTS ${SOURCE_DIR}/${folder}/${name})
      get_filename_component(target ${SOURCE_DIR}/${folder}/${name} ABSOLUTE)
      file(RELATIVE_PATH target ${SOURCE_DIR} ${target})
    elseif(EXISTS ${SOURCE_DIR}/${name})
      set(target ${name})
    elseif(DEFINED public_header_${name})
      set(target ${public_header_${name}})
    else()
      continue()
    endif()
    layer_of(${target} to)
    if(to STREQUAL from AND from IN_LIST acyclic_parts)
      string(REGEX REPLACE "\\.[a-z]+$" "" from_unit ${source})
      string(REGEX REPLACE "\\.[a-z]+$" "" to_unit ${target})
      if(NOT from_unit STREQUAL to_unit)
        list(APPEND units ${from_unit} ${to_unit})
        list(APPEND includes_of_${from_unit} ${to_unit})
      endif()
    endif()
    if(to STREQUAL from)
      continue()
    endif()
    if(to STREQUAL "" OR NOT to IN_LIST below_${from})
      list(APPEND faults "${source}: includes ${target}, which ${from} may not reach")
    endif()
  endforeach()
endforeach()

# Units that include nothing left are taken away until none is; any left
# over lie on a cycle or lead into one. From one of them, each step to a
# unit still left comes back round: that is the cycle to name.
if(units)
  list(REMOVE_DUPLICATES units)
endif()
set(left ${units})
set(shrinking TRUE)
while(shrinking)
  set(shrinking FALSE)
  foreach(unit IN LISTS left)
    set(leads FALSE)
    foreach(included IN LISTS includes_of_${unit})
      if(included IN_LIST left)
        set(leads TRUE)
        break()
      endif()
    endforeach()
    if(NOT leads)
      list(REMOVE_ITEM left ${unit})
      set(shrinking TRUE)
    endif()
  endforeach()
endwhile()
if(left)
  list(GET left 0 unit)
  set(walked "")
  while(NOT unit IN_LIST walked)
    list(APPEND walked ${unit})
    foreach(included IN LISTS includes_of_${unit})
      if(included IN_LIST left)
        set(unit ${included})
        break()
      endif()
    endforeach()
  endwhile()
  list(FIND walked ${unit} start)
  list(SUBLIST walked ${start} -1 cycle)
  list(APPEND cycle ${unit})
  list(JOIN cycle " -> " text)
  list(APPEND faults "include cycle (a source and its header as one): ${text}")
endif()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layering:\n  ${text}")
endif()
