# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND KUMI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/folderpath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/volumes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lastfolder.cpp
)
list(APPEND KUMI_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/browseconnections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drivelist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folderlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filelist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folderdialog.cpp
)
