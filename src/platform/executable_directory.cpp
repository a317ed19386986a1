/*
 * Reads the /proc/self/exe link into a fixed buffer and cuts the path after its last slash.
 */
#include "platform/executable_directory.h"

#include <unistd.h>

namespace vexmor::platform {

std::optional<std::string> ExecutableDirectory() {
  std::string executable(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size());
  // readlink shortens a long target without an error, so a result filling all 4096 bytes counts as
  // a failure.
  if (length <= 0 || static_cast<size_t>(length) >= executable.size()) return std::nullopt;
  executable.resize(static_cast<size_t>(length));
  return executable.substr(0, executable.rfind('/') + 1);
}

}  // namespace vexmor::platform
