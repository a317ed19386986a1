// The embedded local page, decoded by the brotli command-line tool, outside
// the shell's code, is the source file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/assets/asset_table.h"
#include "file_text.h"

namespace vexmor {
namespace {

// Decodes a stream with the brotli command-line tool, outside the shell's code.
std::string DecodeWithBrotliTool(std::span<const std::uint8_t> stream) {
  char dir_template[] = "/tmp/vexmor-asset-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (dir == nullptr) ADD_FAILURE() << "mkdtemp failed";
  const std::filesystem::path stream_path = std::filesystem::path(dir) / "stream.br";
  std::ofstream(stream_path, std::ios::binary)
      .write(reinterpret_cast<const char*>(stream.data()),
             static_cast<std::streamsize>(stream.size()));

  std::string decoded;
  const std::string command = "brotli --decompress --stdout " + stream_path.string();
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) decoded.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
  } else {
    ADD_FAILURE() << "cannot run " << command;
  }
  std::filesystem::remove_all(dir);
  return decoded;
}

TEST(EmbeddedAssetTable, StoredPageDecodesWithTheBrotliToolToTheSourceFile) {
  std::optional<std::span<const std::uint8_t>> stored = EmbeddedAssetTable().Stored("/index.html");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(DecodeWithBrotliTool(*stored),
            testing::FileText(std::filesystem::path(VEXMOR_SOURCE_DIR) / "www/index.html"));
}

}  // namespace
}  // namespace vexmor
