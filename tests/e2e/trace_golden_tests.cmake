# The golden frames again through the call trace: each scene recorded by
# r3ddemo with R3D_TRACE at the golden size and the golden test's frame
# count, replayed by r3dtrace, and its read-back frames compared with golden/
# pixel for pixel. Included from CMakeLists.txt.
add_executable(trace_golden_check trace_golden_check.cpp image_compare.cpp)
target_link_libraries(trace_golden_check PRIVATE demo_host_core demo_host_internals)

# scene:frames recorded:golden frames compared (as in golden_test.cpp)
set(r3d_trace_golden_cases solid:21:0,20 modes:9:8 overlay:16:14 showcase:4:1,3)
foreach(case IN LISTS r3d_trace_golden_cases)
  string(REPLACE ":" ";" fields "${case}")
  list(GET fields 0 scene)
  list(GET fields 1 count)
  list(GET fields 2 frames)
  add_test(NAME e2e_trace_replay_matches_golden_${scene}
    COMMAND ${CMAKE_COMMAND}
      -DDEMO=$<TARGET_FILE:r3ddemo>
      -DTRACE_TOOL=$<TARGET_FILE:r3dtrace>
      -DCHECK=$<TARGET_FILE:trace_golden_check>
      "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
      -DGOLDEN=${CMAKE_CURRENT_SOURCE_DIR}/golden
      -DSCENE=${scene}
      -DFRAME_COUNT=${count}
      -DFRAMES=${frames}
      -DTHREADS=${R3D_TEST_THREAD_COUNTS_CSV}
      -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/trace-golden/${scene}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/trace_golden.cmake)
  set_tests_properties(e2e_trace_replay_matches_golden_${scene} PROPERTIES
    ENVIRONMENT "${R3D_TEST_ENVIRONMENT}")
endforeach()
