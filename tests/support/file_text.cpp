/*
 * Reads a file's bytes unchanged through a binary stream; an unopened one yields nothing.
 */
#include "file_text.h"

#include <fstream>
#include <iterator>

namespace vexmor::testing {

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vexmor::testing
