# The minimal host's sources as the installed kit carries them
# (share/r3ddrv/examples/minimal_host), for the outside hosts' builds.
set(outside_host_sources "")
foreach(source minimal_host.c host_options.c driver_library.c result_check.c frame_scene.c
               rgb_frame.c ppm_file.c dynamic_library_posix.c host_window_surface.c
               program_folder_posix.c)
  list(APPEND outside_host_sources ${EXAMPLE_SOURCES}/${source})
endforeach()
