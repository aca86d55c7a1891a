# Trees the include check (cmake/include_layering.cmake) must pass or
# refuse: each case edits a small tree laid out as this one is (a driver
# subsystem, two platform libraries, a test, their public headers and
# _internals targets), configures it with the check as the top
# CMakeLists.txt does, and runs the check on it. Read by CMakeLists.txt,
# which makes one test a case, and by include_layering_case.cmake, which
# runs one.
#
# A row: NAME|OUTCOME|EDITS|TEXT|TEXT...
# OUTCOME: PASS, FAIL (the check at build time) or FAIL_CONFIGURE. EDITS,
# separated by spaces:
#   +FILE>NAME           add #include "NAME" to FILE (made if missing)
#   private:TARGET>DIR   TARGET sees DIR (relative to the tree; . is its top)
#   publish:TARGET>DIR   the INTERFACE target TARGET (made if missing)
#                        publishes DIR
#   link:TARGET>OTHER    TARGET links OTHER
# Each TEXT must be in the check's message.
set(r3d_include_layering_cases
  "clean|PASS|"
  "internals_linked|PASS|+tests/driver/polygons/solid_test.cpp>loader.h link:polygon_tests>hostsvc_internals"
  "spelled_from_the_top|FAIL|+driver/polygons/solid.cpp>driver/core/records.h|driver/polygons/solid.cpp: includes driver/core/records.h, spelled from the top of the tree"
  "test_spelled_from_the_top|FAIL|+tests/driver/polygons/solid_test.cpp>platform/services/loader.h|tests/driver/polygons/solid_test.cpp: includes platform/services/loader.h, spelled from the top of the tree"
  "renderer_file_in_the_driver|FAIL|+driver/polygons/solid.cpp>base/handles.h|driver/polygons/solid.cpp: includes base/handles.h, which only platform/renderer/ holds"
  "internals_not_linked|FAIL|+tests/driver/polygons/solid_test.cpp>loader.h|tests/driver/polygons/solid_test.cpp: includes loader.h, which only platform/services/ holds|(link hostsvc_internals)"
  "a_name_two_folders_hold|FAIL|+tests/doubles/core/records.h>r3ddrv.h|tests/driver/polygons/solid_test.cpp: includes core/records.h, which names driver/core/records.h and tests/doubles/core/records.h for polygon_tests"
  "against_the_layering|FAIL|+driver/core/records.h>polygons/solid.h|driver/core/records.h: includes driver/polygons/solid.h, which driver.core may not reach"
  "platform_includes_the_driver|FAIL|+platform/services/loader.cpp>../../driver/core/records.h|platform/services/loader.cpp: includes driver/core/records.h, which platform.services may not reach"
  "cycle_in_a_library|FAIL|+platform/renderer/base/handles.h>api/context.h|include cycle (a source and its header as one): platform/renderer/"
  "header_nothing_compiles|FAIL|+driver/polygons/unused.h>base/handles.h|driver/polygons/unused.h: includes base/handles.h, which only platform/renderer/ holds"
  "top_of_the_tree_seen|FAIL_CONFIGURE|private:polygon_tests>.|polygon_tests: INCLUDE_DIRECTORIES lists the top of the tree"
  "top_of_the_tree_published|FAIL_CONFIGURE|publish:everything>.|everything: INTERFACE_INCLUDE_DIRECTORIES lists the top of the tree"
  "folder_published_twice|FAIL_CONFIGURE|publish:more_doubles>tests/doubles|more_doubles and test_doubles_headers both publish tests/doubles/"
  "library_folder_published|FAIL_CONFIGURE|publish:driver_helpers>driver/core|driver_helpers publishes driver/core/, a library's own folder")
