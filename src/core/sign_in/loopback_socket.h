// Sockets of the sign-in callback: an owning descriptor and the listening
// socket on the loopback interface.
#pragma once

#include <cstdint>
#include <optional>

namespace vexmor {

// Owns one socket descriptor and closes it when dropped. Closing never shuts
// the connection down first.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.Release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { Close(); }

  int fd() const { return fd_; }
  int Release();
  void Close();

 private:
  int fd_ = -1;
};

// A TCP socket on 127.0.0.1 with a port that the system chooses, listening
// with a backlog of 128. Nothing when any step fails.
std::optional<Socket> OpenLoopbackListener();

// The socket's local port; nothing when it cannot be read or is 0 (unbound).
std::optional<uint16_t> LocalPort(const Socket& socket);

}  // namespace vexmor
