# Viewports lie below the image store: the store re-binds and forgets the
# viewports' backgrounds, so no source of driver/viewports may include
# anything of driver/images; the entries and their lookup come from
# driver/core.
#   -DSOURCE_DIR=<the project's root>
file(GLOB sources "${SOURCE_DIR}/driver/viewports/*.h" "${SOURCE_DIR}/driver/viewports/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}/driver/viewports")
endif()
set(errors "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*images/")
  foreach(line IN LISTS includes)
    get_filename_component(name "${source}" NAME)
    string(APPEND errors "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "driver/viewports includes the image store:\n${errors}")
endif()
