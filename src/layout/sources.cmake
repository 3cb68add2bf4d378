# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND KUMI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/captiontext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/droppedfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nextslot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rowrules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previewfit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slotpreparer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/composer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheethistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshotstep.cpp
)
list(APPEND KUMI_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/layoutconnections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filedrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/historymenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layoutmenus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layoutstep.cpp
)
