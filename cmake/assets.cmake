# The local web assets: every file of www/ compressed into a Brotli stream at
# build time, checked to decode back to the file, and compiled into vexmor_core
# as a constant table.
find_program(VEXMOR_BROTLI brotli REQUIRED)

# Compiles the files of FOLDER (under the source tree) into vexmor_core as the
# table that the function TABLE returns, through cmake/embed_assets.cmake.
function(vexmor_embed_folder FOLDER TABLE SOURCE_NAME COMMENT)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${FOLDER}/*)
  list(SORT files)
  set(source ${CMAKE_BINARY_DIR}/generated/core/${SOURCE_NAME})
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND}
            -DBROTLI=${VEXMOR_BROTLI}
            -DWWW_DIR=${CMAKE_SOURCE_DIR}/${FOLDER}
            "-DFILES=${files}"
            -DWORK_DIR=${CMAKE_BINARY_DIR}/${FOLDER}
            -DOUTPUT=${source}
            -DTABLE=${TABLE}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
    COMMENT "${COMMENT}"
    VERBATIM)
  target_sources(vexmor_core PRIVATE ${source})
endfunction()

vexmor_embed_folder(www EmbeddedAssetTable asset_table_data.cpp "Compressing www/ into the asset table")
