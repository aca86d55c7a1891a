# Runs the link check on one folder, for package_links_case.cmake.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_links.cmake)
r3d_check_package_links("${ROOT}")
