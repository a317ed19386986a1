// A thousand clients that are not browsers: the listener must answer each one
// it can, survive all of them, and still complete a valid callback after.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/sign_in/callback_request.h"
#include "listener_under_test.h"
#include "loopback_client.h"

namespace vexmor::testing {
namespace {

using namespace std::chrono_literals;

constexpr int Connections = 1000;
constexpr int ClientThreads = 8;

enum class Client {
  Garbage,         // printable noise with an end marker
  Binary,          // any bytes, NUL and 0xff included, then the sending side shut
  OversizedHead,   // far more than the buffer, never an end marker
  HalfClosed,      // shuts its sending side at once, then reads
  Reset,           // a partial head, then RST
  AlmostValid,     // a callback whose grant breaks one rule
  SlowTrickle,     // a rejected request one byte at a time
  StalledTrickle,  // a few bytes, then silence until the receive timeout
};

// Mostly cheap clients; the slow ones are rare, so that the thousand
// connections do not wait in the backlog behind a full set of stalled ones.
Client KindOf(int index) {
  if (index % 100 == 7) return Client::StalledTrickle;
  if (index % 50 == 3) return Client::SlowTrickle;
  static constexpr Client Cheap[] = {Client::Garbage,    Client::Binary, Client::OversizedHead,
                                     Client::HalfClosed, Client::Reset,  Client::AlmostValid};
  return Cheap[index % std::size(Cheap)];
}

std::string RandomBytes(std::mt19937& random, size_t size, bool printable) {
  std::uniform_int_distribution<int> byte(printable ? 0x20 : 0x00, printable ? 0x7e : 0xff);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(random));
  return bytes;
}

// Plays one client; returns whether what it received is acceptable for it. No
// client may carry a valid callback: a partial head counts as it stands when
// the peer goes, so even a reset "GET /cb?g=abc" would be accepted.
bool PlayClient(uint16_t port, Client kind, std::mt19937& random) {
  std::optional<FileDescriptor> socket = ConnectLoopback(port);
  if (!socket) return false;
  bool may_lose_answer = false;  // unread bytes make the listener's close a reset
  switch (kind) {
    case Client::Garbage:
      SendAll(*socket, RandomBytes(random, 1 + random() % 600, true) + "\r\n\r\n");
      break;
    case Client::Binary:
      SendAll(*socket, RandomBytes(random, 1 + random() % 3000, false));
      ::shutdown(socket->fd(), SHUT_WR);
      may_lose_answer = true;  // an end marker may occur by chance
      break;
    case Client::OversizedHead:
      SendAll(*socket, "GET /" + RandomBytes(random, 9000 + random() % 20000, true));
      may_lose_answer = true;
      break;
    case Client::HalfClosed:
      ::shutdown(socket->fd(), SHUT_WR);
      break;
    case Client::Reset: {
      SendAll(*socket, "GET /nope?g=" + RandomBytes(random, random() % 100, true));
      const linger reset{1, 0};
      ::setsockopt(socket->fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      return true;  // nothing to read
    }
    case Client::AlmostValid: {
      static const std::string Targets[] = {
          "/cb?g=",   "/cb?g=a+b", "/cb/?g=abc", "/CB?g=abc", "/cb?g=" + std::string(2048, 'z'),
          "/cb?h=abc"};
      SendAll(*socket, GetRequest(port, Targets[random() % std::size(Targets)]));
      break;
    }
    case Client::SlowTrickle:
      for (char c : GetRequest(port, "/slow")) {
        SendAll(*socket, std::string(1, c));
        std::this_thread::sleep_for(2ms);
      }
      break;
    case Client::StalledTrickle:
      SendAll(*socket, "GE");
      std::this_thread::sleep_for(5ms);
      SendAll(*socket, "T /cb");
      break;
  }
  const std::string response = ReceiveAll(*socket);
  return response == CallbackResponse(Rejection{}) || (may_lose_answer && response.empty());
}

TEST(CallbackListenerHostileClients, ThousandBadConnectionsThenAValidCallback) {
  ListenerTiming timing{.lifetime = 300s, .accept_turn = 200ms, .head_timeout = 200ms};
  ListenerUnderTest listener(timing);

  std::atomic<int> next{0};
  std::atomic<int> bad_answers{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < ClientThreads; ++t) {
    clients.emplace_back([&, t] {
      std::mt19937 random(1234 + t);
      for (int i = next++; i < Connections; i = next++) {
        if (!PlayClient(listener.port(), KindOf(i), random)) {
          ++bad_answers;
          ADD_FAILURE() << "client " << i << " of kind " << static_cast<int>(KindOf(i))
                        << " got no rejected page";
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(bad_answers, 0);
  EXPECT_TRUE(listener.log().Requests().empty()) << "a hostile client led to a navigation";

  EXPECT_EQ(Exchange(listener.port(), GetRequest(listener.port(), "/cb?g=after-the-storm")),
            std::string(CallbackResponse(SignInGrant{})));
  EXPECT_EQ(listener.log().WaitForRequests(4, 5s),
            CompletedSignInRequests(listener.RedeemUrlFor("after-the-storm")));
  EXPECT_TRUE(listener.WaitUntilEnded(5s));
}

}  // namespace
}  // namespace vexmor::testing
