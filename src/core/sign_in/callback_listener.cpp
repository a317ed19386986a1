#include "core/sign_in/callback_listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "core/sign_in/callback_request.h"
#include "core/sign_in/sign_in_generation.h"
#include "core/sign_in/sign_in_urls.h"

namespace vexmor {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t RequestBufferSize = 8192;
constexpr std::string_view EndOfHead = "\r\n\r\n";

// A failure is ignored: the listening socket is accepted from only when
// poll() finds a connection queued, so a blocking one still works.
void SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Whether a failed accept only means that no connection was ready (or one
// went away before it was taken). For the rest (out of descriptors or memory)
// the queued connection stays ready, and polling for it would spin.
bool NoConnectionReady(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED;
}

// Writes all of `bytes`; stops silently at the first failure. The response is
// far smaller than a fresh connection's send buffer, so a non-blocking send
// takes it whole. MSG_NOSIGNAL keeps a peer that has gone from raising SIGPIPE.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

// One accepted connection, read as its bytes arrive: its own buffer, its
// deadline for the whole head, and when it last sent anything.
class Connection {
 public:
  Connection(FileDescriptor socket, Clock::time_point accepted,
             std::chrono::milliseconds head_timeout)
      : socket_(std::move(socket)),
        buffer_(std::make_unique<Buffer>()),
        head_deadline_(accepted + head_timeout),
        last_received_(accepted) {}

  int fd() const { return socket_.fd(); }
  Clock::time_point head_deadline() const { return head_deadline_; }
  Clock::time_point last_received() const { return last_received_; }

  // Takes what the socket holds. Returns whether the head is complete: the
  // end of the stream, a failure, the end-of-head marker or a full buffer.
  // The request body is never read.
  bool Receive(Clock::time_point now) {
    while (used_ < buffer_->size()) {
      const ssize_t got = ::recv(socket_.fd(), buffer_->data() + used_, buffer_->size() - used_, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
      if (got <= 0) return true;
      last_received_ = now;
      // The marker may straddle the previous receive's end.
      const size_t search_from = used_ >= EndOfHead.size() - 1 ? used_ - (EndOfHead.size() - 1) : 0;
      used_ += static_cast<size_t>(got);
      if (Head().find(EndOfHead, search_from) != std::string_view::npos) return true;
    }
    return true;
  }

  // Judges what was received and answers it. The connection closes when it
  // is dropped, without an orderly shutdown.
  CallbackOutcome Answer(uint16_t port) const {
    CallbackOutcome outcome = ParseCallbackRequest(Head(), port);
    WriteAll(socket_.fd(), CallbackResponse(outcome));
    return outcome;
  }

 private:
  using Buffer = std::array<char, RequestBufferSize>;

  std::string_view Head() const { return {buffer_->data(), used_}; }

  FileDescriptor socket_;
  std::unique_ptr<Buffer> buffer_;
  size_t used_ = 0;
  Clock::time_point head_deadline_;
  Clock::time_point last_received_;
};

// Loads the redeem address in the main window and brings the window forward.
// Neither request is waited for; with no main window both do nothing.
void CompleteSignIn(ListenerContext& context, const SignInGrant& grant) {
  const url::Url redeem = RedeemUrl(context.service_origin, grant.value, context.verifier);
  context.app->RequestWindow(MainWindowLabel,
                             {WindowRequest::Kind::Navigate, redeem.Serialize(), {}});
  FocusMainWindow(*context.app);
}

}  // namespace

// On every way out the context goes, and with it the listening socket, so the
// port refuses connections from then on; connections still open close too.
void RunCallbackListener(ListenerContext context, ListenerTiming timing) {
  SetNonBlocking(context.socket.fd());
  // The Host a browser sends names this port; 0 (unknown) matches no request.
  const uint16_t port = LocalPort(context.socket).value_or(0);
  const Clock::time_point deadline = Clock::now() + timing.lifetime;
  std::vector<Connection> connections;
  connections.reserve(MaxOpenCallbackConnections);
  // After an accept that failed for want of descriptors or memory, the
  // listening socket is left out of the poll until this instant.
  Clock::time_point accept_paused_until{};
  std::array<pollfd, 1 + MaxOpenCallbackConnections> entries;

  while (true) {
    Clock::time_point now = Clock::now();
    // The deadline and the generation end the accepting, once a turn; the
    // connections already open are still answered, and may still complete.
    if (context.socket.fd() >= 0 &&
        (now >= deadline || SignInGeneration.load() != context.generation)) {
      context.socket.Close();
    }
    const bool accepting = context.socket.fd() >= 0;
    if (!accepting && connections.empty()) break;

    // One poll for the listening socket and every open connection. It wakes
    // at least once a turn, and at the earliest receive limit.
    Clock::time_point wake =
        accepting ? std::min(now + timing.accept_turn, deadline) : Clock::time_point::max();
    size_t count = 0;
    const bool poll_listener = accepting && now >= accept_paused_until;
    if (poll_listener) entries[count++] = {context.socket.fd(), POLLIN, 0};
    if (accepting && now < accept_paused_until) wake = std::min(wake, accept_paused_until);
    for (const Connection& connection : connections) {
      entries[count++] = {connection.fd(), POLLIN, 0};
      wake = std::min(wake, connection.head_deadline());
    }
    const auto wait = std::max(std::chrono::ceil<std::chrono::milliseconds>(wake - now),
                               std::chrono::milliseconds(0));
    ::poll(entries.data(), count, static_cast<int>(wait.count()));
    now = Clock::now();

    // Connections first, in the order they were accepted; a finished head,
    // or one whose deadline has passed, is answered and closed.
    const size_t first_connection = poll_listener ? 1 : 0;
    for (size_t index = 0; index < connections.size();) {
      Connection& connection = connections[index];
      const bool ready = entries[first_connection + index].revents != 0;
      const bool complete = (ready && connection.Receive(now)) || now >= connection.head_deadline();
      if (!complete) {
        ++index;
        continue;
      }
      const CallbackOutcome outcome = connection.Answer(port);
      if (const auto* grant = std::get_if<SignInGrant>(&outcome)) {
        CompleteSignIn(context, *grant);
        return;  // one grant per listener; the other connections close unanswered
      }
      connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(index));
      std::rotate(entries.begin() + static_cast<std::ptrdiff_t>(first_connection + index),
                  entries.begin() + static_cast<std::ptrdiff_t>(first_connection + index + 1),
                  entries.begin() + static_cast<std::ptrdiff_t>(count));
      --count;
    }

    // Then one queued connection; further ones wake the next poll at once,
    // after the connections have been read. With every slot taken, the
    // connection that has been silent longest makes room.
    if (!poll_listener || entries[0].revents == 0) continue;
    const int fd = ::accept4(context.socket.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      if (connections.size() == MaxOpenCallbackConnections) {
        connections.erase(std::min_element(connections.begin(), connections.end(),
                                           [](const Connection& a, const Connection& b) {
                                             return a.last_received() < b.last_received();
                                           }));
      }
      connections.emplace_back(FileDescriptor(fd), now, timing.head_timeout);
    } else if (!NoConnectionReady(errno)) {
      accept_paused_until = now + timing.accept_turn;
    }
  }
}

}  // namespace vexmor
