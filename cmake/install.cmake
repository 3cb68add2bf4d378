# What `cmake --install` lays out and what CPack packs: the program in bin, its converter
# library in its private folder (KUMI_PRIVATE_LIBDIR) found through its run path, the shipped
# default settings file, the launcher, the icon in every size and the AppStream metadata.
# The program finds its files relative to its own folder, so the tree can be moved.
set(KUMI_APP_ID jp.kumishashin.Kumishashin)

set_target_properties(kumishashin PROPERTIES INSTALL_RPATH "\$ORIGIN/../${KUMI_PRIVATE_LIBDIR}")
install(TARGETS kumishashin RUNTIME DESTINATION bin)
if(TARGET SaveJPG)
  install(TARGETS SaveJPG LIBRARY DESTINATION ${KUMI_PRIVATE_LIBDIR} NAMELINK_SKIP)
endif()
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

# A Debian package for Debian 12: kumishashin_<version>_amd64.deb. The libraries it links
# are found by dpkg-shlibdeps; what it loads at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kumishashin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose a sheet of photographs (組写真)")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program in Japanese that lays photographs in rows on a sheet with captions
and an album title, shows them enlarged or as a slideshow, and saves the sheet as a
BMP or JPEG picture or to the clipboard.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "kumishashin developers <kumishashin@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins, its Japanese texts, its readers of today's picture formats and the
# Japanese fonts the windows are drawn in are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, qt6-image-formats-plugins, fonts-ipafont-gothic, fonts-ipafont-mincho")
include(CPack)
