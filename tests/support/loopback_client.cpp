#include "loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace vexmor::testing {

namespace {

int ConnectFd(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close may overwrite errno, and ConnectionRefused reads it after this function returns.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<FileDescriptor> ConnectLoopback(uint16_t port,
                                              std::chrono::milliseconds receive_timeout) {
  const int fd = ConnectFd(port);
  if (fd < 0) return std::nullopt;
  timeval timeout{};
  // Whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us. A timeout of
  // zero would mean waiting without limit.
  timeout.tv_sec = receive_timeout.count() / 1000;
  timeout.tv_usec = (receive_timeout.count() % 1000) * 1000;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return FileDescriptor(fd);
}

bool SendAll(const FileDescriptor& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the test process.
    const ssize_t sent = ::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    // send may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

std::string ReceiveAll(const FileDescriptor& socket) {
  std::string received;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::recv(socket.fd(), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    // Zero is the peer's close, a negative value a timeout or another error. Both return what has
    // arrived so far, so a caller cannot tell them apart.
    if (got <= 0) return received;
    received.append(buffer, static_cast<size_t>(got));
  }
}

std::optional<std::string> Exchange(uint16_t port, std::string_view request) {
  std::optional<FileDescriptor> socket = ConnectLoopback(port);
  if (!socket) return std::nullopt;
  // The result is ignored because a peer may answer and close before it has read the whole
  // request, and that answer is still wanted.
  SendAll(*socket, request);
  return ReceiveAll(*socket);
}

bool ConnectionRefused(uint16_t port) {
  const int fd = ConnectFd(port);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  // Other failures, such as running out of descriptors, do not count as refused.
  return errno == ECONNREFUSED;
}

std::string GetRequest(uint16_t port, std::string_view target) {
  return ForPort(GetRequestForAnyPort(target), port);
}

std::string GetRequestForAnyPort(std::string_view target) {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: " + std::string(HostMarker) +
         "\r\n\r\n";
}

std::string ForPort(std::string request, uint16_t port) {
  const std::string host = "127.0.0.1:" + std::to_string(port);
  // The search resumes behind the inserted host, so each marker is replaced once and new text is
  // not scanned again.
  for (size_t at = request.find(HostMarker); at != std::string::npos;
       at = request.find(HostMarker, at + host.size())) {
    request.replace(at, HostMarker.size(), host);
  }
  return request;
}

std::string StatusLine(std::string_view response) {
  // Without CR LF, find gives npos and the whole response is returned.
  return std::string(response.substr(0, response.find("\r\n")));
}

}  // namespace vexmor::testing
