# The local web assets: every file of www/ compressed into a Brotli stream at
# build time, checked to decode back to the file, and compiled into vexmor_core
# as a constant table.
find_program(VEXMOR_BROTLI brotli REQUIRED)

file(GLOB_RECURSE VEXMOR_WWW_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/www/*)
list(SORT VEXMOR_WWW_FILES)
set(VEXMOR_ASSET_TABLE_SOURCE ${CMAKE_BINARY_DIR}/generated/core/asset_table_data.cpp)

add_custom_command(
  OUTPUT ${VEXMOR_ASSET_TABLE_SOURCE}
  COMMAND ${CMAKE_COMMAND}
          -DBROTLI=${VEXMOR_BROTLI}
          -DWWW_DIR=${CMAKE_SOURCE_DIR}/www
          "-DFILES=${VEXMOR_WWW_FILES}"
          -DWORK_DIR=${CMAKE_BINARY_DIR}/assets
          -DOUTPUT=${VEXMOR_ASSET_TABLE_SOURCE}
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  DEPENDS ${VEXMOR_WWW_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  COMMENT "Compressing www/ into the asset table"
  VERBATIM)

target_sources(vexmor_core PRIVATE ${VEXMOR_ASSET_TABLE_SOURCE})
