# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND KUMI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/settingsfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installtree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batchsheet.cpp
)
list(APPEND KUMI_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form7.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batchrun.cpp
)
