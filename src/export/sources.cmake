# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND KUMI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/savenames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpegconverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmpbands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pngwriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdfwriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outputtarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recoveryfile.cpp
)
list(APPEND KUMI_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/exportconnections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetsave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetdocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pngsave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdfsave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savetarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetprint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recoveryprompt.cpp
)
