/*
 * Makes the folder with mkdtemp, which fills in the six X's in place, and keeps its path only on
 * success. An empty path_ therefore tells the destructor that there is nothing to remove.
 */
#include "temporary_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <system_error>

namespace vexmor::testing {

TemporaryDirectory::TemporaryDirectory(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder " << pattern;
    return;
  }
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  if (path_.empty()) return;
  // The error_code overloads report file system errors here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  // A test may have taken the folder's own rights away.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vexmor::testing
