// A whole file's bytes, for tests that compare a file with what they expect;
// empty when it cannot be read.
#pragma once

#include <filesystem>
#include <string>

namespace vexmor::testing {

std::string FileText(const std::filesystem::path& path);

}  // namespace vexmor::testing
