#include "core/sign_in/callback_listener.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "core/sign_in/callback_request.h"
#include "core/sign_in/sign_in_generation.h"
#include "listener_under_test.h"
#include "loopback_client.h"

namespace vexmor::testing {
namespace {

using namespace std::chrono_literals;

// Short waits, so that ending each listener is quick; the receive timeout only
// matters for clients that stop sending.
constexpr ListenerTiming Quick{.lifetime = 60s, .accept_turn = 20ms, .head_timeout = 1s};

const std::string Accepted(CallbackResponse(SignInGrant{}));
const std::string Rejected(CallbackResponse(Rejection{}));

// A rejected request leaves the listener listening: a valid callback on a new
// connection still completes, and only that one loads the redeem address.
void ExpectStillListening(ListenerUnderTest& listener, const std::string& why) {
  EXPECT_EQ(Exchange(listener.port(), GetRequest(listener.port(), "/cb?g=next")), Accepted) << why;
  EXPECT_EQ(listener.log().WaitForRequests(4, 5s),
            CompletedSignInRequests(listener.RedeemUrlFor("next")))
      << why;
}

// After an accepted grant the listener ends and its port refuses connections.
void ExpectCompleted(ListenerUnderTest& listener, const std::string& grant,
                     const std::string& why) {
  EXPECT_EQ(listener.log().WaitForRequests(4, 5s),
            CompletedSignInRequests(listener.RedeemUrlFor(grant)))
      << why;
  EXPECT_TRUE(listener.WaitUntilEnded(5s)) << why;
  EXPECT_TRUE(ConnectionRefused(listener.port())) << why;
}

TEST(CallbackListener, AnswersEachRequestByItsOutcome) {
  struct Case {
    const char* why;
    std::string request;
    std::optional<std::string> grant;  // nullopt: rejected with 404
  };
  const std::string a2047(2047, 'a');
  const Case cases[] = {
      {"one allowed g", GetRequestForAnyPort("/cb?g=Ab0-_.z"), "Ab0-_.z"},
      {"2047 bytes is the longest grant", GetRequestForAnyPort("/cb?g=" + a2047), a2047},
      {"an escaped allowed character is decoded", GetRequestForAnyPort("/cb?g=ab%2Dcd"), "ab-cd"},
      {"an escaped name %67 counts as g", GetRequestForAnyPort("/cb?%67=abc"), "abc"},
      {"only the first g counts, whatever follows", GetRequestForAnyPort("/cb?g=first&g=bad!"),
       "first"},
      {"other pairs and empty pieces are passed over", GetRequestForAnyPort("/cb?&x=1&&g=abc&y"),
       "abc"},
      {"any headers may follow",
       "GET /cb?g=abc HTTP/1.0\r\nHost: {host}\r\nUser-Agent: x\r\nAccept: */*\r\n\r\n", "abc"},

      {"an empty g", GetRequestForAnyPort("/cb?g="), std::nullopt},
      {"a g without =", GetRequestForAnyPort("/cb?g"), std::nullopt},
      {"2048 bytes is too long", GetRequestForAnyPort("/cb?g=" + a2047 + "a"), std::nullopt},
      {"+ decodes to a space", GetRequestForAnyPort("/cb?g=ab+cd"), std::nullopt},
      {"an escaped space", GetRequestForAnyPort("/cb?g=ab%20cd"), std::nullopt},
      {"a character outside the set", GetRequestForAnyPort("/cb?g=ab~cd"), std::nullopt},
      {"a bad first g is not saved by a good second", GetRequestForAnyPort("/cb?g=bad!&g=good"),
       std::nullopt},
      {"no g pair", GetRequestForAnyPort("/cb?x=abc"), std::nullopt},
      {"the name is case-sensitive", GetRequestForAnyPort("/cb?G=abc"), std::nullopt},
      {"no query", GetRequestForAnyPort("/cb"), std::nullopt},
      {"path with a trailing slash", GetRequestForAnyPort("/cb/?g=abc"), std::nullopt},
      {"path in capitals", GetRequestForAnyPort("/CB?g=abc"), std::nullopt},
      {"a longer path", GetRequestForAnyPort("/cb2?g=abc"), std::nullopt},
      {"the root path", GetRequestForAnyPort("/?g=abc"), std::nullopt},
      {"/cb under another segment", GetRequestForAnyPort("/x/cb?g=abc"), std::nullopt},
      {"method in lower case", "get /cb?g=abc HTTP/1.1\r\n\r\n", std::nullopt},
      {"POST", "POST /cb?g=abc HTTP/1.1\r\nContent-Length: 0\r\n\r\n", std::nullopt},
      {"HEAD", "HEAD /cb?g=abc HTTP/1.1\r\n\r\n", std::nullopt},
      {"PUT", "PUT /cb?g=abc HTTP/1.1\r\n\r\n", std::nullopt},
      {"OPTIONS", "OPTIONS /cb?g=abc HTTP/1.1\r\n\r\n", std::nullopt},
      {"a target that does not parse", GetRequestForAnyPort(":99999/cb?g=abc"), std::nullopt},
      {"not HTTP at all", std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03\r\n\r\n", 15),
       std::nullopt},
  };
  for (const Case& c : cases) {
    ListenerUnderTest listener(Quick);
    const std::optional<std::string> response =
        Exchange(listener.port(), ForPort(c.request, listener.port()));
    ASSERT_TRUE(response) << c.why;
    if (c.grant) {
      EXPECT_EQ(*response, Accepted) << c.why;
      ExpectCompleted(listener, *c.grant, c.why);
    } else {
      EXPECT_EQ(*response, Rejected) << c.why;
      ExpectStillListening(listener, c.why);
    }
  }
}

// The head may arrive in pieces; reading stops at CR LF CR LF, at the end of
// the stream, or when the 8192-byte buffer is full.
TEST(CallbackListener, ReadsTheHeadUntilItsEndTheStreamsEndOrAFullBuffer) {
  struct Case {
    const char* why;
    std::vector<std::string> pieces;  // sent one by one with a pause between
    bool half_close;                  // shut the sending side after the pieces
    std::optional<std::string> grant;
  };
  const Case cases[] = {
      {"the end marker split over three receives",
       {"GET /cb?g=split HTTP/1.1\r\nHost: {host}\r", "\n\r", "\n"},
       false,
       "split"},
      {"a head without end marker, ended by the peer",
       {"GET /cb?g=eof HTTP/1.1\r\nHost: {host}\r\n"},
       true,
       "eof"},
      {"a head larger than the buffer: the first line counts",
       {"GET /cb?g=big HTTP/1.1\r\nHost: {host}\r\nX-Fill: " + std::string(10000, 'x')},
       false,
       "big"},
      {"a first line cut by the buffer's end",
       {"GET /cb?g=" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n"},
       false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    ListenerUnderTest listener(Quick);
    std::optional<FileDescriptor> client = ConnectLoopback(listener.port());
    ASSERT_TRUE(client) << c.why;
    for (const std::string& piece : c.pieces) {
      SendAll(*client, ForPort(piece, listener.port()));
      std::this_thread::sleep_for(30ms);
    }
    if (c.half_close) ::shutdown(client->fd(), SHUT_WR);
    // The bytes beyond the buffer stay unread, so the close may reset the
    // connection before the response arrives; the outcome is what counts.
    const std::string response = ReceiveAll(*client);
    if (!response.empty()) {
      EXPECT_EQ(response, c.grant ? Accepted : Rejected) << c.why;
    }
    client->Close();
    if (c.grant) {
      ExpectCompleted(listener, *c.grant, c.why);
    } else {
      ExpectStillListening(listener, c.why);
    }
  }
}

TEST(CallbackListener, SilentClientGetsTheRejectedPageAfterTheReceiveTimeout) {
  ListenerTiming timing = Quick;
  timing.head_timeout = 300ms;
  ListenerUnderTest listener(timing);
  std::optional<FileDescriptor> client = ConnectLoopback(listener.port());
  ASSERT_TRUE(client);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReceiveAll(*client), Rejected);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms) << "answered before the timeout";
  ExpectStillListening(listener, "after a silent client");
}

TEST(CallbackListener, PeerThatGoesAwayLeavesTheListenerListening) {
  struct Case {
    const char* why;
    std::string sent;
    bool reset;  // close with SO_LINGER 0, which sends RST instead of FIN
  };
  const Case cases[] = {
      {"closes at once", "", false},
      {"resets at once", "", true},
      {"sends a partial bad head and resets", "GET /nope?g=par", true},
      {"sends a bad request and closes without reading", "GET /nope HTTP/1.1\r\n\r\n", false},
  };
  for (const Case& c : cases) {
    ListenerUnderTest listener(Quick);
    std::optional<FileDescriptor> client = ConnectLoopback(listener.port());
    ASSERT_TRUE(client) << c.why;
    SendAll(*client, c.sent);
    if (c.reset) {
      const linger reset{1, 0};
      ::setsockopt(client->fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    client->Close();
    ExpectStillListening(listener, c.why);
  }
}

// A failed write of the response changes nothing: the grant stands. The
// bytes were queued before the peer went, so they are read first.
TEST(CallbackListener, GrantStillCompletesWhenTheBrowserLeavesBeforeTheAnswer) {
  struct Case {
    const char* why;
    bool reset;
  };
  const Case cases[] = {{"closes before reading", false}, {"resets before reading", true}};
  for (const Case& c : cases) {
    ListenerUnderTest listener(Quick);
    std::optional<FileDescriptor> client = ConnectLoopback(listener.port());
    ASSERT_TRUE(client) << c.why;
    SendAll(*client, GetRequest(listener.port(), "/cb?g=gone"));
    if (c.reset) {
      const linger reset{1, 0};
      ::setsockopt(client->fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    client->Close();
    ExpectCompleted(listener, "gone", c.why);
  }
}

// Whether, within the timeout, the listener has taken the client's connection
// off its accept queue: the server's end of the connection exists and the
// queue is empty. For a listening socket /proc/net/tcp shows the accept
// queue's length as rx_queue.
bool WaitUntilAccepted(uint16_t port, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char local[16];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the column names
    bool connected = false;
    bool queue_empty = false;
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, address, remote, state, queues;
      fields >> slot >> address >> remote >> state >> queues;
      if (address != local) continue;
      if (state == "01") connected = true;
      if (state == "0A") queue_empty = queues.ends_with(":00000000");
    }
    if (connected && queue_empty) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

// Deadline and generation are looked at between connections only: a request
// under way when a newer sign-in starts is still answered and still counts.
TEST(CallbackListener, FinishesTheConnectionUnderWayWhenSuperseded) {
  ListenerUnderTest listener(Quick);
  std::optional<FileDescriptor> client = ConnectLoopback(listener.port());
  ASSERT_TRUE(client);
  SendAll(*client, "GET /cb?g=under-way");
  ASSERT_TRUE(WaitUntilAccepted(listener.port(), 5s));
  SignInGeneration.fetch_add(1);
  SendAll(*client, ForPort(" HTTP/1.1\r\nHost: {host}\r\n\r\n", listener.port()));
  EXPECT_EQ(ReceiveAll(*client), Accepted);
  ExpectCompleted(listener, "under-way", "superseded during the request");
}

// Connections are read side by side: idle connections, as browsers open ahead
// of a request, hold nothing up.
TEST(CallbackListener, AnswersAReturnAtOnceBesideIdleConnections) {
  // The product's waits, so an idle connection would hold a listener that
  // served one connection at a time for 5 s.
  const ListenerTiming timing{.lifetime = 60s};
  for (const size_t idle_count : {size_t{1}, size_t{6}, MaxOpenCallbackConnections - 1}) {
    const std::string why = std::to_string(idle_count) + " idle connections";
    ListenerUnderTest listener(timing);
    std::vector<FileDescriptor> idle;
    for (size_t i = 0; i < idle_count; ++i) {
      std::optional<FileDescriptor> client = ConnectLoopback(listener.port());
      ASSERT_TRUE(client) << why;
      idle.push_back(*std::move(client));
    }
    ASSERT_TRUE(WaitUntilAccepted(listener.port(), 5s)) << why;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(listener.port(), GetRequest(listener.port(), "/cb?g=beside")), Accepted)
        << why;
    // Well below the 5 s a serial listener would take, and far above what a
    // loaded machine (ctest -j) needs for one exchange.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << why;
    ExpectCompleted(listener, "beside", why);
  }
}

// Each connection reads into its own buffer: heads that arrive interleaved
// are judged apart.
TEST(CallbackListener, KeepsEachConnectionsHeadApart) {
  ListenerUnderTest listener(Quick);
  std::optional<FileDescriptor> slow = ConnectLoopback(listener.port());
  ASSERT_TRUE(slow);
  SendAll(*slow, "GET /cb?g=sl");
  ASSERT_TRUE(WaitUntilAccepted(listener.port(), 5s));
  EXPECT_EQ(Exchange(listener.port(), "GET /nope HTTP/1.1\r\n\r\n"), Rejected);
  SendAll(*slow, ForPort("ow HTTP/1.1\r\nHost: {host}\r\n\r\n", listener.port()));
  EXPECT_EQ(ReceiveAll(*slow), Accepted);
  ExpectCompleted(listener, "slow", "a head finished after another connection's");
}

// Two browsers' grants at once: one completes the sign-in, the other
// connection is closed unanswered, and the window is asked once.
TEST(CallbackListener, AcceptsOneGrantWhenTwoArriveTogether) {
  ListenerUnderTest listener(Quick);
  std::optional<FileDescriptor> first = ConnectLoopback(listener.port());
  std::optional<FileDescriptor> second = ConnectLoopback(listener.port());
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(WaitUntilAccepted(listener.port(), 5s));
  SendAll(*first, GetRequest(listener.port(), "/cb?g=first"));
  SendAll(*second, GetRequest(listener.port(), "/cb?g=second"));
  const std::string first_response = ReceiveAll(*first);
  const std::string second_response = ReceiveAll(*second);
  ASSERT_NE(first_response == Accepted, second_response == Accepted) << "exactly one accepted";
  EXPECT_EQ(first_response == Accepted ? second_response : first_response, "");
  ExpectCompleted(listener, first_response == Accepted ? "first" : "second", "two grants");
  EXPECT_EQ(listener.log().Requests().size(), 4u) << "one redeem and one focus only";
}

// Whether the listener has closed its end: the client reads the end of the
// stream (or a reset) without a byte of an answer.
bool ClosedUnanswered(const FileDescriptor& client) {
  pollfd entry{client.fd(), POLLIN, 0};
  if (::poll(&entry, 1, 2000) != 1) return false;
  char byte;
  return ::recv(client.fd(), &byte, 1, MSG_DONTWAIT) <= 0;
}

// With every slot taken, a new connection takes the place of the one that
// has been silent longest, which is closed unanswered; the others stay.
TEST(CallbackListener, MakesRoomByClosingTheConnectionSilentLongest) {
  // No connection reaches its deadline while the test runs.
  const ListenerTiming timing{.lifetime = 60s, .head_timeout = 60s};
  ListenerUnderTest listener(timing);
  std::vector<FileDescriptor> open;
  for (size_t i = 0; i < MaxOpenCallbackConnections; ++i) {
    std::optional<FileDescriptor> client = ConnectLoopback(listener.port());
    ASSERT_TRUE(client);
    open.push_back(*std::move(client));
    ASSERT_TRUE(WaitUntilAccepted(listener.port(), 5s));
  }
  // The first one to connect has just sent a byte: the second is now silent longest.
  SendAll(open[0], "G");
  std::this_thread::sleep_for(50ms);

  std::optional<FileDescriptor> returning = ConnectLoopback(listener.port(), 5s);
  ASSERT_TRUE(returning);
  SendAll(*returning, GetRequest(listener.port(), "/cb?g=room"));
  EXPECT_EQ(ReceiveAll(*returning), Accepted);
  EXPECT_TRUE(ClosedUnanswered(open[1])) << "the connection silent longest was kept";
  ExpectCompleted(listener, "room", "after a full set of connections");
}

// The head's deadline runs from the accept: a client that sends a byte now
// and then is answered when it is over, not kept open by each byte.
TEST(CallbackListener, TrickledHeadIsCutAtItsDeadlineFromTheAccept) {
  ListenerTiming timing = Quick;
  timing.head_timeout = 500ms;
  ListenerUnderTest listener(timing);
  std::optional<FileDescriptor> client = ConnectLoopback(listener.port());
  ASSERT_TRUE(client);
  const auto start = std::chrono::steady_clock::now();
  std::string response;
  std::thread trickle([&] {
    for (char c : std::string("GET /cb?g=slowloris-never-ends-its-head")) {
      if (!SendAll(*client, std::string(1, c))) break;
      std::this_thread::sleep_for(100ms);
    }
  });
  pollfd entry{client->fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&entry, 1, 3000), 1) << "no answer while the client trickles";
  const auto answered = std::chrono::steady_clock::now() - start;
  response = ReceiveAll(*client);
  trickle.join();
  EXPECT_EQ(response, Rejected);
  EXPECT_GE(answered, 400ms) << "answered before the deadline";
  EXPECT_LT(answered, 2s) << "each byte extended the deadline";
  ExpectStillListening(listener, "after a trickled head");
}

// The browser's return is not starved by what a hostile local program opens
// first: 100 silent connections (more than the slots, most in the backlog),
// or a full set that each send a byte every 4 s. The product's waits; a
// listener with a 5 s limit per receive and no eviction answers after 5 s or
// more. The figures themselves are in bench/callback_listener_bench.cpp.
TEST(CallbackListener, AnswersTheReturnBehindIdleAndTricklingCrowds) {
  struct Case {
    const char* why;
    size_t silent;
    size_t trickling;
  };
  const Case cases[] = {
      {"100 silent connections", 100, 0},
      {"a full set trickling a byte every 4 s", 0, MaxOpenCallbackConnections},
  };
  for (const Case& c : cases) {
    ListenerUnderTest listener(ListenerTiming{.lifetime = 60s});
    std::vector<FileDescriptor> crowd;
    for (size_t i = 0; i < c.silent + c.trickling; ++i) {
      std::optional<FileDescriptor> client = ConnectLoopback(listener.port());
      ASSERT_TRUE(client) << c.why;
      crowd.push_back(*std::move(client));
    }
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
      for (int byte = 0; !stop; ++byte) {
        for (size_t i = 0; i < c.trickling; ++i) SendAll(crowd[i], byte == 0 ? "GET /" : "x");
        for (int wait = 0; wait < 400 && !stop; ++wait) std::this_thread::sleep_for(10ms);
      }
    });
    std::this_thread::sleep_for(300ms);  // the crowd is accepted and has sent its bytes
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(listener.port(), GetRequest(listener.port(), "/cb?g=crowd")), Accepted)
        << c.why;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << c.why;
    stop = true;
    trickle.join();
    ExpectCompleted(listener, "crowd", c.why);
  }
}

// A request that names another host, as a DNS-rebinding page would send, is
// rejected like any bad request and does not spend the listener.
TEST(CallbackListener, RejectsAnotherHostAndKeepsListening) {
  const std::string hosts[] = {"evil.example", "evil.example:{port}", "127.0.0.1", ""};
  for (const std::string& host : hosts) {
    ListenerUnderTest listener(Quick);
    std::string request = "GET /cb?g=rebound HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
    if (const size_t at = request.find("{port}"); at != std::string::npos) {
      request.replace(at, 6, std::to_string(listener.port()));
    }
    EXPECT_EQ(Exchange(listener.port(), request), Rejected) << host;
    ExpectStillListening(listener, "Host: " + host);
  }
}

TEST(CallbackListener, EndsSilentlyAtItsDeadline) {
  ListenerTiming timing = Quick;
  timing.lifetime = 300ms;
  ListenerUnderTest listener(timing);
  EXPECT_TRUE(listener.WaitUntilEnded(5s));
  EXPECT_TRUE(ConnectionRefused(listener.port()));
  EXPECT_TRUE(listener.log().Requests().empty());
}

}  // namespace
}  // namespace vexmor::testing
