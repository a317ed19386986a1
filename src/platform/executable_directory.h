// Where the running binary lies, so that the files installed beside it (the
// web view module, the web process extension) are found in the build tree and
// in an installation alike.
#pragma once

#include <optional>
#include <string>

namespace vexmor::platform {

// The directory of /proc/self/exe with a trailing '/', or nullopt when the
// link cannot be read.
std::optional<std::string> ExecutableDirectory();

}  // namespace vexmor::platform
