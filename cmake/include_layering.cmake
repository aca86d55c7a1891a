# Which part of the tree each source may include, checked at every build.
#
# Every library names its own files from its own folder, which only its own
# targets see (the driver: "core/colour.h" from driver/; the renderer:
# "api/context.h" from platform/renderer/), and by name alone within one
# folder. What others may see of it is one INTERFACE target per library,
# <library>_internals, that publishes that folder and nothing else; the
# public headers come through r3ddrv_api, r3d_api, hostsvc_api and
# winsys_api. No target has the top of the tree among its include folders,
# so the compiler itself refuses an include into a library a file may not
# reach.
#
# This check resolves every quoted include as the compiler does: beside the
# including file, then through the include folders of the target that
# compiles it, in their order (read from the build itself, include_roots.cmake
# in the build folder). It fails, naming the file, on
#  - an include spelled from the top of the tree ("driver/...", "platform/...");
#  - a name that more than one of those places holds;
#  - a name that only a library's folder holds which the target does not see;
#  - an include against the layering. Dependencies run one way: the host and
#    the example see only the public headers; each platform library sees its
#    own files and the public headers below it (the renderer also the trace
#    format's files); inside the driver each subsystem sees those below it
#    (channel -> images -> viewports -> polygons -> core, channel -> overlay
#    -> core), which one include folder for the driver cannot tell apart. No
#    platform file includes anything of the driver;
#  - inside each platform library and each driver subsystem, files that
#    include each other, directly or round a cycle.
# At configure time it fails on a target that lists the top of the tree among
# its include folders, on a folder that two targets publish, and on a
# library's folder that another target than its _internals one publishes.
#
# Included from the top CMakeLists.txt, it adds the target that runs the
# check and, once every target is made, writes include_roots.cmake. Run as a
# script (cmake -DSOURCE_DIR=<tree> -DROOTS_FILE=<build>/include_roots.cmake
# -P include_layering.cmake) it checks the tree and fails naming every
# include out of place.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(R3D_INCLUDE_ROOTS_FILE ${CMAKE_BINARY_DIR}/include_roots.cmake)
  add_custom_target(include_layering ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DROOTS_FILE=${R3D_INCLUDE_ROOTS_FILE}
            -P ${CMAKE_CURRENT_LIST_DIR}/include_layering.cmake
    COMMENT "Checking that every include runs one way"
    VERBATIM)

  # The targets made in dir and in every folder below it.
  function(r3d_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
      r3d_targets_below(${sub} more)
      list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
  endfunction()

  # Fails when folders (of target, as property lists them) hold the top of
  # the tree, with or without a generator expression around it.
  function(r3d_refuse_tree_top target property folders base)
    foreach(folder IN LISTS folders)
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" folder "${folder}")
      if(folder STREQUAL "" OR folder MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY ${base} NORMALIZE)
      string(REGEX REPLACE "/$" "" folder "${folder}")
      foreach(top IN ITEMS ${PROJECT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
        if(folder STREQUAL top)
          message(FATAL_ERROR "${target}: ${property} lists the top of the tree (${top}); "
            "a target sees a library's files through that library's _internals target "
            "(cmake/include_layering.cmake)")
        endif()
      endforeach()
    endforeach()
  endfunction()

  # Run once the whole tree is configured: refuse the top of the tree as an
  # include folder, a folder of the tree that two targets publish and a
  # library's folder that another than its _internals target publishes, then
  # write, for the check at build time, each target's folder, include
  # folders (its links' included) and sources, and which target publishes
  # each folder of the tree.
  function(r3d_write_include_roots)
    r3d_targets_below(${PROJECT_SOURCE_DIR} targets)
    set(content "# Written by cmake/include_layering.cmake: each target's include folders.\n")
    set(published "")
    foreach(target IN LISTS targets)
      get_target_property(dir ${target} SOURCE_DIR)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${dir}" NORMALIZE inside)
      get_target_property(type ${target} TYPE)
      if(NOT inside OR type STREQUAL "UTILITY")
        continue()
      endif()
      foreach(property IN ITEMS INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(folders ${target} ${property})
        if(folders)
          r3d_refuse_tree_top(${target} ${property} "${folders}" ${dir})
        endif()
      endforeach()
      get_target_property(folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
      foreach(folder IN LISTS folders)
        string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" folder "${folder}")
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${folder}" NORMALIZE in_tree)
        if(NOT in_tree OR folder MATCHES "\\$<")
          continue()
        endif()
        cmake_path(NORMAL_PATH folder)
        string(REGEX REPLACE "/$" "" folder "${folder}")
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
        string(MD5 key "${folder}")
        if(DEFINED publisher_${key} AND NOT publisher_${key} STREQUAL target)
          message(FATAL_ERROR "${target} and ${publisher_${key}} both publish ${folder}/; "
            "one target publishes each folder (cmake/include_layering.cmake)")
        endif()
        if(folder MATCHES "^(driver|platform|host|tools|examples)(/|$)"
           AND NOT folder MATCHES "(^|/)include$" AND NOT target MATCHES "_internals$")
          message(FATAL_ERROR "${target} publishes ${folder}/, a library's own folder; only "
            "that library's _internals target does (cmake/include_layering.cmake)")
        endif()
        set(publisher_${key} ${target})
        list(APPEND published ${folder})
        string(APPEND content "set(publisher_${key} ${target})\n")
      endforeach()
      if(type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      string(APPEND content "list(APPEND targets ${target})\n"
        "set(folder_${target} \"${dir}\")\n"
        "set(roots_${target} \"$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>\")\n"
        "set(sources_${target} \"$<TARGET_PROPERTY:${target},SOURCES>\")\n")
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        if(source MATCHES "\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
        get_source_file_property(folders ${source} DIRECTORY ${dir} INCLUDE_DIRECTORIES)
        if(folders)
          r3d_refuse_tree_top("${target} (${source})" INCLUDE_DIRECTORIES "${folders}" ${dir})
          string(MD5 key "${source}")
          string(APPEND content "set(source_roots_${key} \"${folders}\")\n")
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES published)
    string(APPEND content "set(published_folders \"${published}\")\n")
    file(GENERATE OUTPUT ${R3D_INCLUDE_ROOTS_FILE} CONTENT "${content}")
  endfunction()
  cmake_language(DEFER CALL r3d_write_include_roots)
  return()
endif()

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT ROOTS_FILE)
  message(FATAL_ERROR "include_layering: set SOURCE_DIR to the tree and ROOTS_FILE to a "
    "build's include_roots.cmake")
endif()
cmake_path(NORMAL_PATH SOURCE_DIR)
string(REGEX REPLACE "/$" "" SOURCE_DIR "${SOURCE_DIR}")
set(targets "")
set(published_folders "")
include(${ROOTS_FILE})

# The part a path (relative to the tree) belongs to; empty for a part that
# may include anything it sees (tests, benchmarks, fuzz targets, tools).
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

# The folder each part's files are named from; a part sees its own and
# those of the parts below it.
set(home_r3ddrv_api include)
set(home_r3d_api platform/renderer/include)
set(home_hostsvc_api platform/services/include)
set(home_winsys_api platform/window/include)
set(home_platform.renderer platform/renderer)
set(home_platform.services platform/services)
set(home_platform.window platform/window)
set(home_platform.trace platform/trace)
foreach(subsystem IN ITEMS core polygons overlay viewports images channel)
  set(home_driver.${subsystem} driver)
endforeach()
set(home_host host)
set(home_example.minimal_host examples/minimal_host)

# Inside these parts no files include each other, directly or round a
# cycle; a source and the header of the same name count as one, so a file
# whose source includes a header that includes the file's own header is a
# cycle too.
set(acyclic_parts platform.renderer platform.services platform.window platform.trace
  driver.core driver.polygons driver.overlay driver.viewports driver.images driver.channel)

# No include starts with a folder at the top of the tree.
file(GLOB top_entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(top_folders "")
foreach(entry IN LISTS top_entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry} AND NOT entry MATCHES "^\\.")
    list(APPEND top_folders ${entry})
  endif()
endforeach()
list(JOIN top_folders "|" top_pattern)

set(faults "")
set(units "")

# The quoted includes of a file (absolute), read once.
macro(names_of file out)
  string(MD5 file_key "${file}")
  if(NOT DEFINED names_${file_key})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(names_${file_key} "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      list(APPEND names_${file_key} "${name}")
    endforeach()
  endif()
  set(${out} ${names_${file_key}})
endmacro()

# Checks the include `name` of `source` (relative to the tree) as found
# from `roots` (absolute folders, beside the file first); sets `found` to
# the file the compiler takes, absolute, or empty when it is not the
# project's or reaches nothing. `who` names the target in faults.
function(check_include source name roots who found_out)
  set(${found_out} "" PARENT_SCOPE)
  set(matches "")
  set(first "")
  foreach(root IN LISTS roots)
    if(EXISTS "${root}/${name}" AND NOT IS_DIRECTORY "${root}/${name}")
      set(path "${root}/${name}")
      cmake_path(NORMAL_PATH path)
      if(first STREQUAL "")
        set(first ${path})
      endif()
      cmake_path(IS_PREFIX SOURCE_DIR "${path}" inside)
      if(inside AND NOT path IN_LIST matches)
        list(APPEND matches ${path})
      endif()
    endif()
  endforeach()
  layer_of(${source} from)
  if(first STREQUAL "")
    # Not found: fine for what is not the project's, a fault for a file of a
    # folder the target does not see (told once per include).
    string(MD5 include_key "${source}|${name}")
    if(unreachable_${include_key})
      return()
    endif()
    foreach(held IN LISTS published_folders)
      if(EXISTS "${SOURCE_DIR}/${held}/${name}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${held}/${name}")
        set(fault "${source}: includes ${name}, which only ${held}/ holds, and ${who} does not see it")
        if(from STREQUAL "")
          string(MD5 key "${held}")
          string(APPEND fault " (link ${publisher_${key}})")
        endif()
        set(faults ${faults} "${fault}" PARENT_SCOPE)
        set(unreachable_${include_key} TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
    return()
  endif()
  cmake_path(IS_PREFIX SOURCE_DIR "${first}" inside)
  if(NOT inside)
    return()
  endif()
  list(LENGTH matches count)
  if(count GREATER 1)
    set(listed "")
    foreach(match IN LISTS matches)
      file(RELATIVE_PATH match ${SOURCE_DIR} ${match})
      list(APPEND listed ${match})
    endforeach()
    list(JOIN listed " and " listed)
    set(faults ${faults} "${source}: includes ${name}, which names ${listed} for ${who}"
      PARENT_SCOPE)
  endif()
  file(RELATIVE_PATH target ${SOURCE_DIR} ${first})
  layer_of(${target} to)
  if(NOT from STREQUAL "")
    if(to STREQUAL from AND from IN_LIST acyclic_parts)
      string(REGEX REPLACE "\\.[a-z]+$" "" from_unit ${source})
      string(REGEX REPLACE "\\.[a-z]+$" "" to_unit ${target})
      if(NOT from_unit STREQUAL to_unit)
        set(units ${units} ${from_unit} ${to_unit} PARENT_SCOPE)
        list(APPEND includes_of_${from_unit} ${to_unit})
        set(includes_of_${from_unit} ${includes_of_${from_unit}} PARENT_SCOPE)
      endif()
    elseif(NOT to STREQUAL from AND (to STREQUAL "" OR NOT to IN_LIST below_${from}))
      set(faults ${faults} "${source}: includes ${target}, which ${from} may not reach"
        PARENT_SCOPE)
    endif()
  endif()
  set(${found_out} ${first} PARENT_SCOPE)
endfunction()

# Every file of the tree, for its spelling, and every file of a part on its
# own, from the folders its part sees (this covers a header that nothing
# compiles yet too).
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/include/*.h
  ${SOURCE_DIR}/driver/*.h ${SOURCE_DIR}/driver/*.cpp
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
  ${SOURCE_DIR}/host/*.h ${SOURCE_DIR}/host/*.cpp
  ${SOURCE_DIR}/examples/*.h ${SOURCE_DIR}/examples/*.c
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.c
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
  ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
foreach(source IN LISTS sources)
  names_of(${SOURCE_DIR}/${source} names)
  foreach(name IN LISTS names)
    if(name MATCHES "^(${top_pattern})/")
      list(APPEND faults "${source}: includes ${name}, spelled from the top of the tree")
    endif()
  endforeach()
  layer_of(${source} from)
  if(from STREQUAL "")
    continue()
  endif()
  if(NOT DEFINED below_${from})
    list(APPEND faults "${source}: in no known part of the tree")
    continue()
  endif()
  get_filename_component(folder ${SOURCE_DIR}/${source} DIRECTORY)
  set(roots ${folder})
  foreach(part IN ITEMS ${from} ${below_${from}})
    list(APPEND roots ${SOURCE_DIR}/${home_${part}})
  endforeach()
  list(REMOVE_DUPLICATES roots)
  foreach(name IN LISTS names)
    check_include(${source} "${name}" "${roots}" ${from} found)
  endforeach()
endforeach()

# Every file each target compiles, and every file of the project they
# include, from the target's own include folders. A file is walked once for
# each set of include folders it is reached with.
foreach(target IN LISTS targets)
  set(target_roots "")
  foreach(root IN LISTS roots_${target})
    if(IS_DIRECTORY "${root}")
      cmake_path(NORMAL_PATH root)
      string(REGEX REPLACE "/$" "" root "${root}")
      if(root STREQUAL SOURCE_DIR)
        list(APPEND faults "${target}: sees the top of the tree as an include folder")
      endif()
      list(APPEND target_roots ${root})
    endif()
  endforeach()
  foreach(source IN LISTS sources_${target})
    if(NOT source MATCHES "\\.(c|cpp|h)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder_${target}} NORMALIZE)
    cmake_path(IS_PREFIX SOURCE_DIR "${source}" inside)
    if(NOT inside)
      continue()
    endif()
    string(MD5 key "${source}")
    set(roots ${target_roots} ${source_roots_${key}})
    string(MD5 roots_key "${roots}")
    set(pending ${source})
    while(pending)
      list(POP_FRONT pending file)
      string(MD5 file_key "${file}")
      if(walked_${roots_key}_${file_key})
        continue()
      endif()
      set(walked_${roots_key}_${file_key} TRUE)
      file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
      get_filename_component(folder ${file} DIRECTORY)
      names_of(${file} names)
      foreach(name IN LISTS names)
        check_include(${relative} "${name}" "${folder};${roots}" ${target} found)
        if(found)
          list(APPEND pending ${found})
        endif()
      endforeach()
    endwhile()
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
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layering:\n  ${text}")
endif()
