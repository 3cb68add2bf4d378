# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmarks' drivers of the program's own libraries, without Google Benchmark: the bench
# project builds them as a release, and the test build builds them too, so that a change to
# the libraries' interfaces cannot leave them behind unbuilt.
# The layout comparison (bench/compare-layout): a driver of the program's real layout, the
# converter library's conversion, and the libjpeg-turbo floor.
add_executable(layout_driver ${CMAKE_CURRENT_LIST_DIR}/layout_driver.cpp)
target_compile_definitions(layout_driver PRIVATE
  KUMI_DEFAULT_SETTINGS="${CMAKE_CURRENT_LIST_DIR}/../resources/bsize01.INI")
target_link_libraries(layout_driver PRIVATE kumishashin_ui)

add_executable(savejpg_convert ${CMAKE_CURRENT_LIST_DIR}/savejpg_convert.cpp)
target_link_libraries(savejpg_convert PRIVATE SaveJPG)

find_package(PkgConfig REQUIRED)
pkg_check_modules(FLOOR_TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
add_executable(floor_decode ${CMAKE_CURRENT_LIST_DIR}/floor_decode.cpp)
target_link_libraries(floor_decode PRIVATE PkgConfig::FLOOR_TURBOJPEG)

# The slideshow tick measured on the real program (the program's libraries come from above).
add_executable(slideshow_tick ${CMAKE_CURRENT_LIST_DIR}/slideshow_tick.cpp)
target_link_libraries(slideshow_tick PRIVATE kumishashin_ui)
