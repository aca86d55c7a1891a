# The folders of every DLL the build makes, for Wine's WINEPATH: written to
# <build>/wine-dll-path.txt, which cmake/wine-run.sh reads, so a Windows
# program run under Wine finds the project's DLLs where CMake put them.

function(r3d_collect_shared_libraries directory result)
  set(found "")
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    r3d_collect_shared_libraries(${subdirectory} more)
    list(APPEND found ${more})
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Call at the end of the top CMakeLists.txt, once every target exists.
function(r3d_write_wine_dll_path)
  r3d_collect_shared_libraries(${PROJECT_SOURCE_DIR} libraries)
  set(folders "")
  foreach(library IN LISTS libraries)
    list(APPEND folders "$<TARGET_FILE_DIR:${library}>")
  endforeach()
  # One folder a line; the wrapper turns them into Windows paths.
  list(JOIN folders "\n" content)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/wine-dll-path.txt CONTENT "${content}\n")
endfunction()
