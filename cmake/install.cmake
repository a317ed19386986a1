# Installation beside the binary: the desktop entry, the AppStream metainfo and
# the hicolor icons, all named after the identifier; and a Debian package of
# the whole made with CPack.
include(GNUInstallDirs)

# GTK names the window's X11 class after the program, with its first letter
# upper-cased; the desktop entry's StartupWMClass must match it.
set(VEXMOR_WM_CLASS "Vexmor")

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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR vexmor)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VEXMOR_PRODUCT_NAME} desktop: the ${VEXMOR_PRODUCT_NAME} web service in its own window")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vexmor")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vexmor.com)
# The package's dependencies are the shared libraries the binary really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
