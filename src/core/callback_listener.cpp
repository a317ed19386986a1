#include "core/callback_listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <thread>
#include <utility>

#include "core/callback_request.h"
#include "core/settings.h"
#include "core/sign_in_generation.h"
#include "core/sign_in_urls.h"

namespace vexmor {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kRequestBufferSize = 8192;
constexpr std::string_view kEndOfHead = "\r\n\r\n";

enum class Blocking { No, Yes };

// Failures are ignored: a listening socket left blocking still accepts, and a
// connection left as it was still gets answered.
void SetBlocking(int fd, Blocking blocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  ::fcntl(fd, F_SETFL, blocking == Blocking::Yes ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

void SetReceiveTimeout(int fd, std::chrono::milliseconds timeout) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  timeval value{};
  value.tv_sec = seconds.count();
  value.tv_usec = std::chrono::duration_cast<std::chrono::microseconds>(timeout - seconds).count();
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
}

// Whether a failed accept only means that no connection was ready (or one
// went away before it was taken), so that waiting on the socket is right. For
// the rest (out of descriptors or memory) the queued connection stays ready,
// and polling would spin.
bool NoConnectionReady(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED;
}

// One turn's wait after an accept attempt that gave no connection: until a
// connection is queued, at most `turn`. Never past the deadline.
void WaitAfterFailedAccept(int listening_fd, int error, std::chrono::milliseconds turn,
                           Clock::time_point deadline) {
  const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  const auto wait = std::clamp(remaining, std::chrono::milliseconds(0), turn);
  if (!NoConnectionReady(error)) {
    std::this_thread::sleep_for(wait);
    return;
  }
  pollfd entry{listening_fd, POLLIN, 0};
  ::poll(&entry, 1, static_cast<int>(wait.count()));
}

// Receives into the fixed buffer until end of stream, a failure (the receive
// timeout included), the end-of-head marker, or a full buffer. The request
// body is never read.
std::string_view ReadRequestHead(int fd, std::array<char, kRequestBufferSize>& buffer) {
  size_t used = 0;
  while (used < buffer.size()) {
    const ssize_t got = ::recv(fd, buffer.data() + used, buffer.size() - used, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // The marker may straddle the previous receive's end.
    const size_t search_from = used >= kEndOfHead.size() - 1 ? used - (kEndOfHead.size() - 1) : 0;
    used += static_cast<size_t>(got);
    if (std::string_view(buffer.data(), used).find(kEndOfHead, search_from) != std::string_view::npos) {
      break;
    }
  }
  return {buffer.data(), used};
}

// Writes all of `bytes`; stops silently at the first failure. MSG_NOSIGNAL
// keeps a peer that has gone from raising SIGPIPE.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

// One request per connection: read its head, answer it, close it (the
// connection is dropped without an orderly shutdown).
CallbackOutcome HandleConnection(Socket connection, const ListenerTiming& timing) {
  SetBlocking(connection.fd(), Blocking::Yes);
  SetReceiveTimeout(connection.fd(), timing.receive_timeout);
  std::array<char, kRequestBufferSize> buffer;
  CallbackOutcome outcome = ParseCallbackRequest(ReadRequestHead(connection.fd(), buffer));
  WriteAll(connection.fd(), CallbackResponse(outcome));
  return outcome;
}

// Loads the redeem address in the main window and brings the window forward.
// Neither request is waited for; with no main window both do nothing.
void CompleteSignIn(ListenerContext& context, const SignInGrant& grant) {
  const url::Url redeem = RedeemUrl(context.service_origin, grant.value, context.verifier);
  context.app->RequestWindow(MainWindowLabel, {WindowRequest::Kind::Navigate, redeem.Serialize(), {}});
  FocusMainWindow(*context.app);
}

}  // namespace

void RunCallbackListener(ListenerContext context, ListenerTiming timing) {
  SetBlocking(context.socket.fd(), Blocking::No);
  const Clock::time_point deadline = Clock::now() + timing.lifetime;
  while (Clock::now() < deadline && SignInGeneration.load() == context.generation) {
    const int fd = ::accept4(context.socket.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      WaitAfterFailedAccept(context.socket.fd(), errno, timing.accept_turn, deadline);
      continue;
    }
    const CallbackOutcome outcome = HandleConnection(Socket(fd), timing);
    if (const auto* grant = std::get_if<SignInGrant>(&outcome)) {
      CompleteSignIn(context, *grant);
      break;
    }
  }
  // Every way out ends here: the context goes, and with it the listening
  // socket, so the port refuses connections from now on.
}

}  // namespace vexmor
