// The one way the shell ends on a failure it does not recover from.
#pragma once

#include <string_view>

namespace vexmor {

// Writes the message and a newline to stderr, then aborts without clean-up.
[[noreturn]] void Fatal(std::string_view message);

}  // namespace vexmor
