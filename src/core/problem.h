// What went wrong, in words for the debug log or the fatal message: every
// failure the shell reports carries only its text.
#pragma once

#include <string>

namespace vexmor {

struct Problem {
  std::string what;
};

}  // namespace vexmor
