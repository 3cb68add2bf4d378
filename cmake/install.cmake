# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` lays out and what CPack packs: the program in bin, its converter
# library in a private library folder, the shipped default settings file, the launcher,
# the icon in every size, the AppStream metadata, the type of sheet files, the manual pages
# in English and Japanese, bash completion, and the copyright and changelog files Debian
# asks for. The program finds its files relative to its own folder, so the tree can be moved.
set(KUMI_APP_ID jp.kumishashin.Kumishashin)

set_target_properties(kumishashin PROPERTIES INSTALL_RPATH "\$ORIGIN/../${KUMI_PRIVATE_LIBDIR}")
install(TARGETS kumishashin RUNTIME DESTINATION bin)
set(kumi_binaries bin/kumishashin)
if(TARGET SaveJPG)
  install(TARGETS SaveJPG LIBRARY DESTINATION ${KUMI_PRIVATE_LIBDIR} NAMELINK_SKIP)
  list(APPEND kumi_binaries ${KUMI_PRIVATE_LIBDIR}/$<TARGET_FILE_NAME:SaveJPG>)
endif()
# A stripped install (CPack's) also drops the compiler's .comment section, as Debian's own
# packages do (dh_strip); a plain strip keeps it.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(file ${kumi_binaries})
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${PROJECT_SOURCE_DIR}/resources/bsize01.INI DESTINATION share/kumishashin)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${KUMI_APP_ID}.desktop
        DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${KUMI_APP_ID}.metainfo.xml
        DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/kumishashin.svg
        DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/kumishashin-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kumishashin.png)
endforeach()
# Debian's triggers run update-mime-database and update-desktop-database by themselves
# when these land in their folders.
install(FILES ${PROJECT_SOURCE_DIR}/resources/mime/kumishashin.xml
        DESTINATION share/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/resources/bash-completion/kumishashin
        DESTINATION share/bash-completion/completions)

# Manual pages and the changelog are installed compressed as Debian does it: gzip at its
# highest level with no name or time inside, so that two builds give the same bytes.
set(kumi_gzipped)
function(kumi_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
  set(kumi_gzipped ${kumi_gzipped} ${output} PARENT_SCOPE)
endfunction()
set(kumi_docs ${PROJECT_BINARY_DIR}/package-docs)
file(MAKE_DIRECTORY ${kumi_docs}/ja)
kumi_gzip(${PROJECT_SOURCE_DIR}/doc/man/kumishashin.1 ${kumi_docs}/kumishashin.1.gz)
kumi_gzip(${PROJECT_SOURCE_DIR}/doc/man/ja/kumishashin.1 ${kumi_docs}/ja/kumishashin.1.gz)
kumi_gzip(${PROJECT_SOURCE_DIR}/resources/package/changelog ${kumi_docs}/changelog.gz)
add_custom_target(kumi_package_docs ALL DEPENDS ${kumi_gzipped})
install(FILES ${kumi_docs}/kumishashin.1.gz DESTINATION share/man/man1)
install(FILES ${kumi_docs}/ja/kumishashin.1.gz DESTINATION share/man/ja/man1)
# A package whose version has no Debian revision is a native one: its changelog is
# changelog.gz.
install(FILES ${kumi_docs}/changelog.gz ${PROJECT_SOURCE_DIR}/resources/package/copyright
        DESTINATION share/doc/kumishashin)

# A Debian package for Debian 12: kumishashin_<version>_amd64.deb. The libraries it links
# are found by dpkg-shlibdeps; what it loads at run time is named here.
set(KUMI_PACKAGE_MAINTAINER "kumishashin developers <dev@kumishashin.jp>"
    CACHE STRING "The Maintainer field of the Debian package: who builds and answers for it")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kumishashin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose a sheet of photographs (組写真)")
# Debian shows the lines as they are: at most 80 characters each.
set(CPACK_PACKAGE_DESCRIPTION
    "Kumishashin (組写真) is a desktop program in Japanese that lays photographs
in rows on a sheet, with a caption under each and an album title. Pick a
folder, select pictures (JPEG, PNG, BMP, GIF, TIFF, WebP, HEIC/HEIF, ICO,
WMF), arrange and recolour them, view one enlarged or as a slideshow, and
export the sheet as a BMP, JPEG or PNG picture or a PDF, print it, or copy
it to the clipboard. A sheet is kept as a sheet file (.kumi) that reopens
for more work, also from the file manager.

The same program makes a sheet from the command line without any window,
for scripts: kumishashin --sheet FOLDER --output sheet.png")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KUMI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kumishashin.jp/")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins, its Japanese texts, its readers of today's picture formats and the
# Japanese fonts the windows are drawn in are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, qt6-image-formats-plugins, fonts-ipafont-gothic, fonts-ipafont-mincho")
include(CPack)
