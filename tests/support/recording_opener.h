// A stand-in for the URL opener: it keeps every URI it is given.
#pragma once

#include <string>
#include <vector>

#include "core/open_external.h"

namespace vexmor::testing {

class RecordingOpener : public Opener {
 public:
  void Open(const std::string& uri) override { opened.push_back(uri); }
  std::vector<std::string> opened;
};

}  // namespace vexmor::testing
