# The templates of the shell's own pages (load error, page stopped): every file
# of pages/, stored in the binary the way the local assets are (Brotli, checked
# at build time) but in a table of their own, so that no template is served at
# a path of the local asset origin.
file(GLOB VEXMOR_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pages/*)
list(SORT VEXMOR_PAGE_FILES)
set(VEXMOR_PAGE_TABLE_SOURCE ${CMAKE_BINARY_DIR}/generated/core/shell_page_templates.cpp)

add_custom_command(
  OUTPUT ${VEXMOR_PAGE_TABLE_SOURCE}
  COMMAND ${CMAKE_COMMAND}
          -DBROTLI=${VEXMOR_BROTLI}
          -DWWW_DIR=${CMAKE_SOURCE_DIR}/pages
          "-DFILES=${VEXMOR_PAGE_FILES}"
          -DWORK_DIR=${CMAKE_BINARY_DIR}/pages
          -DOUTPUT=${VEXMOR_PAGE_TABLE_SOURCE}
          -DTABLE=EmbeddedShellPageTemplates
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  DEPENDS ${VEXMOR_PAGE_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  COMMENT "Compressing pages/ into the shell's page templates"
  VERBATIM)

target_sources(vexmor_core PRIVATE ${VEXMOR_PAGE_TABLE_SOURCE})
