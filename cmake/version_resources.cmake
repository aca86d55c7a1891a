# Version resources for the project's Windows files: each DLL and program
# carries a VERSIONINFO with the project's version (FileVersion and
# ProductVersion, four words: major, minor, patch, tweak), its description
# and its file name, compiled by the toolchain's resource compiler (windres).
#   r3d_add_version_resource(TARGET TYPE FILE_NAME DESCRIPTION)   TYPE: DLL or APP
# Works on a target of any directory; for targets defined later, call it
# through cmake_language(DEFER).
function(r3d_add_version_resource target type file_name description)
  set(words)
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(value "${PROJECT_VERSION_${part}}")
    if(value STREQUAL "")
      set(value 0)
    endif()
    list(APPEND words ${value})
  endforeach()
  list(JOIN words "," r3d_rc_version_words)
  list(JOIN words "." r3d_rc_version_text)
  set(r3d_rc_file_type VFT_${type})
  set(r3d_rc_description "${description}")
  set(r3d_rc_file_name "${file_name}")
  string(REGEX REPLACE "\\.[^.]*$" "" r3d_rc_internal_name "${file_name}")
  set(rc ${PROJECT_BINARY_DIR}/version_resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_resource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
