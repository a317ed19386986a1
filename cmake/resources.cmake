# The program's own resources (the icon images of app/vexmor.gresource.xml),
# compiled into the platform library as a GResource.
find_program(VEXMOR_GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)

set(VEXMOR_GRESOURCE_XML ${CMAKE_SOURCE_DIR}/app/vexmor.gresource.xml)
set(VEXMOR_GRESOURCE_SOURCE ${CMAKE_BINARY_DIR}/generated/platform/resources.c)
execute_process(
  COMMAND ${VEXMOR_GLIB_COMPILE_RESOURCES} --sourcedir=${CMAKE_SOURCE_DIR}/icons
          --generate-dependencies ${VEXMOR_GRESOURCE_XML}
  OUTPUT_VARIABLE VEXMOR_GRESOURCE_FILES
  OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" VEXMOR_GRESOURCE_FILES "${VEXMOR_GRESOURCE_FILES}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VEXMOR_GRESOURCE_XML})

add_custom_command(
  OUTPUT ${VEXMOR_GRESOURCE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/platform
  COMMAND ${VEXMOR_GLIB_COMPILE_RESOURCES} --sourcedir=${CMAKE_SOURCE_DIR}/icons
          --generate-source --c-name=vexmor_resources --target=${VEXMOR_GRESOURCE_SOURCE}
          ${VEXMOR_GRESOURCE_XML}
  DEPENDS ${VEXMOR_GRESOURCE_XML} ${VEXMOR_GRESOURCE_FILES}
  COMMENT "Compiling the icon images into a GResource"
  VERBATIM)

target_sources(vexmor_platform PRIVATE ${VEXMOR_GRESOURCE_SOURCE})
