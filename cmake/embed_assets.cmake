# Run with cmake -P at build time. Compresses each of FILES (below WWW_DIR) with
# the brotli tool, decodes the stream again and fails the build unless it gives
# back the file's exact bytes, then writes OUTPUT: a C++ source holding every
# stream as a constant byte array and the table of them.
#
# Inputs: BROTLI (the tool), WWW_DIR, FILES (a ;-list), WORK_DIR, OUTPUT, and
# optionally TABLE, the name of the function that returns the table
# (EmbeddedAssetTable when not given).
if(NOT TABLE)
  set(TABLE EmbeddedAssetTable)
endif()
get_filename_component(folder ${WWW_DIR} NAME)

file(MAKE_DIRECTORY ${WORK_DIR})

set(arrays "")
set(rows "")
set(index 0)
foreach(source IN LISTS FILES)
  file(RELATIVE_PATH relative ${WWW_DIR} ${source})
  if(relative MATCHES "[\"\\\\?]" OR relative MATCHES "[^ -~]")
    message(FATAL_ERROR "${folder}/${relative}: the asset name must be plain printable ASCII")
  endif()
  set(stream ${WORK_DIR}/${index}.br)
  set(decoded ${WORK_DIR}/${index}.decoded)

  execute_process(COMMAND ${BROTLI} --best --force --output=${stream} ${source}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${folder}/${relative}: brotli failed (${status})")
  endif()
  execute_process(COMMAND ${BROTLI} --decompress --force --output=${decoded} ${stream}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${folder}/${relative}: its Brotli stream does not decode (${status})")
  endif()
  file(SHA256 ${source} source_digest)
  file(SHA256 ${decoded} decoded_digest)
  file(SIZE ${source} source_size)
  file(SIZE ${decoded} decoded_size)
  if(NOT source_digest STREQUAL decoded_digest OR NOT source_size EQUAL decoded_size)
    message(FATAL_ERROR "${folder}/${relative}: its Brotli stream decodes to other bytes than the file")
  endif()

  file(READ ${stream} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR stream_size "${hex_length} / 2")
  # Twelve bytes to a line (CMake's regular expressions have no {n}).
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPEAT "0x..," 12 line_pattern)
  string(REGEX REPLACE "(${line_pattern})" "\\1\n    " bytes "${bytes}")
  string(REGEX REPLACE "\n    $" "" bytes "${bytes}")
  string(APPEND arrays
    "// ${folder}/${relative}: ${source_size} bytes as ${stream_size} bytes of Brotli data.\n"
    "constexpr std::uint8_t kAsset${index}[] = {\n    ${bytes}\n};\n\n")
  string(APPEND rows "    {\"/${relative}\", kAsset${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()

if(index EQUAL 0)
  message(FATAL_ERROR "${folder}/ holds no file")
endif()

set(content "// Generated at build time from ${folder}/ by cmake/embed_assets.cmake; do not edit.
#include <cstdint>

#include \"core/assets/asset_table.h\"

namespace vexmor {
namespace {

${arrays}constexpr StoredAsset kAssets[] = {
${rows}};

}  // namespace

const AssetTable& ${TABLE}() {
  // No content security policy is set, so both hash tables are empty.
  static constexpr AssetTable table(kAssets, {}, {});
  return table;
}

}  // namespace vexmor
")

# Written beside the output and moved over it, so a failed run leaves no half file.
file(WRITE ${OUTPUT}.tmp "${content}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
