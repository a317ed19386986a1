// A plain HTTP client for the loopback listener, written against the socket
// calls so that tests control every byte and every close.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/sign_in/loopback_socket.h"

namespace vexmor::testing {

// A blocking connection to 127.0.0.1:port; nothing when the connect fails.
// Receives on it give up after `receive_timeout`, so a test never hangs.
std::optional<FileDescriptor> ConnectLoopback(
    uint16_t port, std::chrono::milliseconds receive_timeout = std::chrono::seconds(20));

bool SendAll(const FileDescriptor& socket, std::string_view bytes);

// Everything until the peer closes (or a receive fails).
std::string ReceiveAll(const FileDescriptor& socket);

// Connects, sends the request, and reads the response to its end; nothing when
// the connection cannot be made.
std::optional<std::string> Exchange(uint16_t port, std::string_view request);

// Whether a connect to 127.0.0.1:port is refused: nothing listens there.
bool ConnectionRefused(uint16_t port);

// "GET <target> HTTP/1.1", the Host header of the listener on `port`
// ("127.0.0.1:<port>") and an empty line.
std::string GetRequest(uint16_t port, std::string_view target);

// Requests written before the listener's port is known (tables of cases):
// HostMarker stands for "127.0.0.1:<port>" until ForPort fills it in.
inline constexpr std::string_view HostMarker = "{host}";
std::string GetRequestForAnyPort(std::string_view target);
std::string ForPort(std::string request, uint16_t port);

// The status line of a response, without CR LF.
std::string StatusLine(std::string_view response);

}  // namespace vexmor::testing
