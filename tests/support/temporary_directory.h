// A fresh folder of a test's own under the system's temporary directory,
// removed with all it holds when the test is done.
#pragma once

#include <filesystem>
#include <string_view>

namespace vexmor::testing {

class TemporaryDirectory {
 public:
  // `prefix` names the folder, so that one left by a crash tells its test.
  explicit TemporaryDirectory(std::string_view prefix);
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vexmor::testing
