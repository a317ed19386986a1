// The sign-in callback's listening socket on the loopback interface.
#pragma once

#include <cstdint>
#include <optional>

#include "core/file_descriptor.h"

namespace vexmor {

// A TCP socket on 127.0.0.1 with a port that the system chooses, listening
// with a backlog of 128. Nothing when any step fails.
std::optional<FileDescriptor> OpenLoopbackListener();

// The socket's local port; nothing when it cannot be read or is 0 (unbound).
std::optional<uint16_t> LocalPort(const FileDescriptor& socket);

}  // namespace vexmor
