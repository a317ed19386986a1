/*
 * Opens the listening socket and reads back its port, which is known only after the bind.
 */
#include "core/sign_in/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace vexmor {

namespace {

constexpr int ListenBacklog = 128;

}  // namespace

std::optional<FileDescriptor> OpenLoopbackListener() {
  // SOCK_CLOEXEC keeps programs started by this process from inheriting the listener.
  FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return std::nullopt;

  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Addresses and ports are in network byte order. Binding to loopback keeps other machines from
  // connecting.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // the system chooses a free port
  if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return std::nullopt;
  }
  if (::listen(socket.fd(), ListenBacklog) != 0) return std::nullopt;
  return socket;
}

std::optional<uint16_t> LocalPort(const FileDescriptor& socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return std::nullopt;
  }
  // A socket that is not yet bound reports port 0, which no browser could return to.
  if (address.sin_family != AF_INET || ntohs(address.sin_port) == 0) return std::nullopt;
  return ntohs(address.sin_port);
}

}  // namespace vexmor
