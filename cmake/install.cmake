# Installation beside the binary: the desktop entry, the AppStream metainfo and
# the hicolor icons, all named after the identifier, the manual page and the
# package's copyright and changelog; and a Debian package of the whole made
# with CPack.
include(GNUInstallDirs)

set(VEXMOR_HOMEPAGE "https://vexmor.com")

# The window's X11 class is the identifier, as its Wayland app_id is
# (src/platform/application.cpp); the desktop entry's StartupWMClass names it.
set(VEXMOR_WM_CLASS ${VEXMOR_IDENTIFIER})

set(VEXMOR_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/app/${VEXMOR_IDENTIFIER}.desktop)
set(VEXMOR_METAINFO ${CMAKE_BINARY_DIR}/app/${VEXMOR_IDENTIFIER}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/app/vexmor.desktop.in ${VEXMOR_DESKTOP_ENTRY} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/app/vexmor.metainfo.xml.in ${VEXMOR_METAINFO} @ONLY)

install(TARGETS vexmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vexmor_webview LIBRARY DESTINATION ${VEXMOR_WEBVIEW_MODULE_DIR})
install(TARGETS vexmor_web_process
        LIBRARY DESTINATION ${VEXMOR_WEBVIEW_MODULE_DIR}/${VEXMOR_WEB_PROCESS_DIR_NAME})
install(FILES ${VEXMOR_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VEXMOR_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VEXMOR_IDENTIFIER}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/icons/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VEXMOR_IDENTIFIER}.svg)

# The manual page and the changelog go compressed, as Debian wants them:
# gzip -9n, best compression without name or time stamp, so that builds repeat.
find_program(VEXMOR_GZIP gzip REQUIRED)
function(vexmor_configure_gzipped template output)
  configure_file(${template} ${output} @ONLY)
  execute_process(COMMAND ${VEXMOR_GZIP} -9nc ${output} OUTPUT_FILE ${output}.gz
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
vexmor_configure_gzipped(${CMAKE_SOURCE_DIR}/app/vexmor.1.in ${CMAKE_BINARY_DIR}/app/vexmor.1)
vexmor_configure_gzipped(${CMAKE_SOURCE_DIR}/app/changelog.in ${CMAKE_BINARY_DIR}/app/changelog)
configure_file(${CMAKE_SOURCE_DIR}/app/copyright.in ${CMAKE_BINARY_DIR}/app/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/app/vexmor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/app/copyright ${CMAKE_BINARY_DIR}/app/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR vexmor)
# The summary must not start with the package's name; the long description
# follows it, wrapped at 72 columns.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop shell for the ${VEXMOR_PRODUCT_NAME} web service")
set(CPACK_PACKAGE_DESCRIPTION
"${VEXMOR_PRODUCT_NAME} desktop opens the ${VEXMOR_PRODUCT_NAME} web application in a window of its
own. It signs you in with Google or GitHub through your web browser,
hands links to other sites, mail and Telegram links to the programs
that handle them, saves downloads in your Downloads folder and reopens
the window where you left it. Starting it again brings the open window
to the front.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEXMOR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VEXMOR_HOMEPAGE})
# The package's dependencies are the shared libraries the binary really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Spelling is checked in Russian and English where their dictionaries are installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-ru, hunspell-en-us")
include(CPack)
