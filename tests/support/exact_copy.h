// An exactly-sized heap copy of some bytes, so that the sanitizers see any
// read past the end of an input.
#pragma once

#include <cstring>
#include <memory>
#include <string_view>

namespace vexmor::testing {

class ExactCopy {
 public:
  explicit ExactCopy(std::string_view bytes)
      : bytes_(std::make_unique_for_overwrite<char[]>(bytes.size())), size_(bytes.size()) {
    if (size_ != 0) std::memcpy(bytes_.get(), bytes.data(), size_);
  }

  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

}  // namespace vexmor::testing
