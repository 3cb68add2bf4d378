# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND KUMI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/fitting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictureprefetcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stepping.cpp
)
list(APPEND KUMI_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/viewerconnections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rubberoverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slideshow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/steppicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewercommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewermouse.cpp
)
