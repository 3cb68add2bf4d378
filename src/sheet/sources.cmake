# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND KUMI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/steprules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/captionrules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/captionfit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetstate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetrenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetdesign.cpp
)
list(APPEND KUMI_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sheetconnections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form6.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moveerase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/captionmenus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetcanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetaccessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picturemenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictureframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetplacestep.cpp
)
