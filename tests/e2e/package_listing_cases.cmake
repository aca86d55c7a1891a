# The listings of broken Windows packages that the exact-name check of
# package_contents.cmake must refuse, and two of a sound one it must pass:
# each case edits the listing of a package that holds exactly the documented
# set (written in reverse order, as a ZIP need not list them sorted, with a
# directory entry for each folder). Read by CMakeLists.txt, which makes one
# test a case, and by package_listing_case.cmake, which runs one.
#
# A row: NAME|PASS or FAIL|EDITS|TEXT|TEXT...
# "%3B" stands for a semicolon (which would split the row). EDITS, separated
# by spaces:
#   -ENTRY   take ENTRY (relative to the package's folder) out; it must be
#            in the listing
#   +ENTRY   add ENTRY in the package's folder
#   =ENTRY   add ENTRY as it is, outside the package's folder
#   @FOLDER  list everything under FOLDER instead of the package's folder
#   nodirs   leave out the directory entries
# Each TEXT must be in the check's message, runs of white space counting as
# one space.
set(r3d_package_listing_cases
  "complete|PASS|"
  "without_directory_entries|PASS|nodirs"
  "licence_renamed|FAIL|-LICENSE +LICENSE.txt|missing: LICENSE |unexpected: LICENSE.txt "
  "driver_only_as_debug_file|FAIL|-r3ddrv.dll|missing: r3ddrv.dll "
  "readme_renamed|FAIL|-README.md +README.md.in|missing: README.md |unexpected: README.md.in "
  "header_outside_include|FAIL|-include/r3ddrv.h +r3ddrv.h|missing: include/r3ddrv.h |unexpected: r3ddrv.h "
  "services_header_missing|FAIL|-include/hostsvc.h|missing: include/hostsvc.h "
  "renderer_header_outside_include|FAIL|-include/r3d.h +r3d.h|missing: include/r3d.h |unexpected: r3d.h "
  "window_header_missing|FAIL|-include/winsys.h|missing: include/winsys.h "
  "font_in_other_case|FAIL|-assets/6x12.bdf +Assets/6x12.bdf|missing: assets/6x12.bdf |unexpected: Assets/6x12.bdf "
  "example_source_missing|FAIL|-examples/minimal_host/ppm_file.c|missing: examples/minimal_host/ppm_file.c "
  "msvc_library_missing|FAIL|-lib/hostsvc.lib|missing: lib/hostsvc.lib "
  "test_program_added|FAIL|+e2e_tests.exe|unexpected: e2e_tests.exe "
  "unknown_folder_added|FAIL|+tests/|unexpected: tests/ "
  "driver_twice|FAIL|+r3ddrv.dll|repeated: r3ddrv.dll "
  "driver_outside_the_folder|FAIL|=r3ddrv.dll|unexpected: r3ddrv.dll (outside"
  "other_version_folder|FAIL|@r3ddrv-0.0-win32|r3ddrv-0.0-win32/LICENSE (outside"
  "licence_hidden_in_a_name_with_a_semicolon|FAIL|-LICENSE +LICENSE%3BREADME.md|missing: LICENSE |unexpected: LICENSE%3BREADME.md ")
