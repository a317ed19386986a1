/*
 * Runs StartDesktopSignIn from end to end over loopback sockets, with recording doubles for the
 * application window and the browser opener. A start raises SignInGeneration and gives the opener
 * an address with a challenge and a port; the test then plays the browser and brings a grant to
 * that port. The listener answers it and sends the window to the redeem address with the grant and
 * the verifier, which must hash to the challenge the browser was given. SignInGeneration is shared
 * by the whole process, so tests compare it with a value read beforehand, and raising it is also
 * how listeners are stopped between tests.
 */
#include "core/sign_in/sign_in_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <thread>

#include "core/sign_in/callback_request.h"
#include "core/sign_in/sign_in_generation.h"
#include "core/sign_in/sign_in_secret.h"
#include "loopback_client.h"
#include "recording_application.h"
#include "recording_opener.h"
#include "url/form_urlencoded.h"

namespace vexmor::testing {
namespace {

using namespace std::chrono_literals;

// What the browser was given: the address without its query, and the query's
// two pairs, which must be exactly "ch" and then "port".
struct BrowserAddress {
  std::string base;
  std::string challenge;
  uint16_t port = 0;
};

// Gives nullopt for an address that strays from the expected form, so callers ASSERT on the result
// before reading it. The order of the pairs counts: "port" before "ch" is refused, as is a third
// pair.
std::optional<BrowserAddress> ReadBrowserAddress(const std::string& uri) {
  std::optional<url::Url> parsed = url::Url::Parse(uri);
  if (!parsed || !parsed->query() || parsed->fragment()) return std::nullopt;
  const url::QueryPairs pairs = url::ParseFormUrlencoded(*parsed->query());
  if (pairs.size() != 2 || pairs[0].first != "ch" || pairs[1].first != "port") return std::nullopt;
  // A query is known to exist and a fragment not to, so the first '?' is where the query starts.
  // The base is cut from the raw text, so it is compared as the opener received it.
  BrowserAddress address{uri.substr(0, uri.find('?')), pairs[0].second, 0};
  const std::string& port = pairs[1].second;
  // Reading into a uint16_t makes 65536 an error instead of wrapping to 0. from_chars stops at the
  // first non-digit without an error, so "4321x" is caught only by the check that the end was
  // reached. The leading-zero test turns away both "0" and "04321".
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.port);
  if (error != std::errc() || end != port.data() + port.size() || port.starts_with('0')) {
    return std::nullopt;
  }
  return address;
}

// The redeem request's verifier, once the listener has completed a sign-in
// with `grant`; checks the rest of the requests on the way.
std::string RedeemedVerifier(WindowRequestLog& log, const std::string& redeem_base,
                             const std::string& grant) {
  // The count is checked before requests[0] is touched. ADD_FAILURE with a return is used because
  // a fatal ASSERT works only in functions that return void.
  const std::vector<RecordedRequest> requests = log.WaitForRequests(4, 5s);
  if (requests.size() != 4) {
    ADD_FAILURE() << "the sign-in did not complete";
    return "";
  }
  const std::string prefix = redeem_base + "?g=" + grant + "&v=";
  const std::string& navigated = requests[0].url;
  EXPECT_TRUE(navigated.starts_with(prefix)) << navigated;
  // If the address is shorter than the prefix, substr would throw on a start past the end; the min
  // makes the verifier empty instead, and the prefix check above has already failed the test.
  const std::string verifier = navigated.substr(std::min(prefix.size(), navigated.size()));
  // The verifier is random, so the expected sequence is built around the one just cut out; the
  // equality then covers all four requests.
  EXPECT_EQ(requests, CompletedSignInRequests(prefix + verifier));
  return verifier;
}

class SignInStartTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A newer generation stops every listener started here; each lets go of
    // its application handle as it ends.
    SignInGeneration.fetch_add(1);
    EXPECT_TRUE(app_.log().WaitForLiveHandles(1, 2s)) << "a listener outlived its supersession";
  }

  // Counts as one live handle itself, so one is the resting count that the tests and TearDown wait
  // for.
  RecordingApplication app_;
  RecordingOpener opener_;
  const url::Url origin_ = *url::Url::Parse("https://vexmor.com");
};

TEST_F(SignInStartTest, BrowserGetsChallengeAndPortAndTheWindowGetsItsVerifier) {
  const uint64_t before = SignInGeneration.load();
  StartDesktopSignIn(app_, origin_, opener_);
  EXPECT_EQ(SignInGeneration.load(), before + 1);

  ASSERT_EQ(opener_.opened.size(), 1u);
  const std::optional<BrowserAddress> address = ReadBrowserAddress(opener_.opened[0]);
  ASSERT_TRUE(address) << opener_.opened[0];
  EXPECT_EQ(address->base, "https://vexmor.com/api/auth/desktop");
  // 32 bytes are 256 bits, and at 6 bits a character without padding that makes 43 characters; the
  // verifier below has the same length for the same reason.
  EXPECT_EQ(address->challenge.size(), 43u);

  // The browser's return.
  EXPECT_EQ(Exchange(address->port, GetRequest(address->port, "/cb?g=one-time.grant_1")),
            std::string(CallbackResponse(SignInGrant{})));
  const std::string verifier = RedeemedVerifier(
      app_.log(), "https://vexmor.com/api/auth/desktop/redeem", "one-time.grant_1");
  EXPECT_EQ(verifier.size(), 43u);
  // The browser saw only the challenge and the window got the verifier, so this match ties both to
  // the same start.
  EXPECT_EQ(SignInChallenge(verifier), address->challenge);
  EXPECT_EQ(opener_.opened[0].find(verifier), std::string::npos) << "verifier sent to the browser";
  // Waiting for the handle first keeps the port from being probed while the listener is still
  // finishing.
  EXPECT_TRUE(app_.log().WaitForLiveHandles(1, 2s));
  EXPECT_TRUE(ConnectionRefused(address->port));
}

TEST_F(SignInStartTest, SecondStartSupersedesTheFirstListener) {
  const uint64_t before = SignInGeneration.load();
  StartDesktopSignIn(app_, origin_, opener_);
  EXPECT_EQ(SignInGeneration.load(), before + 1);
  StartDesktopSignIn(app_, origin_, opener_);
  EXPECT_EQ(SignInGeneration.load(), before + 2);

  ASSERT_EQ(opener_.opened.size(), 2u);
  const std::optional<BrowserAddress> first = ReadBrowserAddress(opener_.opened[0]);
  const std::optional<BrowserAddress> second = ReadBrowserAddress(opener_.opened[1]);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->port, second->port);
  EXPECT_NE(first->challenge, second->challenge);

  // An idle listener looks at the generation at least every 200 ms.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(ConnectionRefused(first->port)) << "the superseded listener still listens";

  EXPECT_EQ(Exchange(second->port, GetRequest(second->port, "/cb?g=second")),
            std::string(CallbackResponse(SignInGrant{})));
  // Both starts share one log, and exactly four requests are expected in it, so this also fails if
  // the first sign-in had sent the window anywhere.
  const std::string verifier =
      RedeemedVerifier(app_.log(), "https://vexmor.com/api/auth/desktop/redeem", "second");
  EXPECT_EQ(SignInChallenge(verifier), second->challenge);
}

TEST_F(SignInStartTest, NoListeningSocketChangesNothing) {
  struct Case {
    const char* why;
    std::function<std::optional<FileDescriptor>()> open_listener;
  };
  // Declared outside the table because the second lambda writes it by reference and it is read
  // again after the loop.
  int unbound_fd = -1;
  const Case cases[] = {
      {"bind or listen fails", [] { return std::optional<FileDescriptor>(); }},
      {"the port cannot be read",
       [&] {
         // Never bound, so it has no port to report. The FileDescriptor takes ownership, and the
         // plain number is kept only to ask later whether it was closed.
         unbound_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
         return std::optional<FileDescriptor>(FileDescriptor(unbound_fd));
       }},
  };
  for (const Case& c : cases) {
    // Read again for each row, as a failed start must leave the generation alone and so must not
    // stop a sign-in already under way.
    const uint64_t before = SignInGeneration.load();
    StartDesktopSignIn(app_, origin_, opener_, {.open_listener = c.open_listener, .timing = {}});
    EXPECT_EQ(SignInGeneration.load(), before) << c.why;
    EXPECT_TRUE(opener_.opened.empty()) << c.why;
    // Asked without waiting: no listener should be running, so the count has to be back at one
    // when the start returns.
    EXPECT_EQ(app_.log().LiveHandles(), 1) << c.why << ": the listener's copy was kept";
  }
  // Cleared so that an EBADF left by an earlier call cannot pass for the one from fcntl.
  errno = 0;
  EXPECT_EQ(::fcntl(unbound_fd, F_GETFD), -1) << "the socket without a port was left open";
  EXPECT_EQ(errno, EBADF);
}

TEST_F(SignInStartTest, AddressesKeepTheOriginsSchemeHostAndPortOnly) {
  struct Case {
    const char* why;
    const char* origin;
    const char* address_base;
  };
  const Case cases[] = {
      {"explicit port", "http://localhost:5173", "http://localhost:5173"},
      {"path, query and fragment", "http://127.0.0.1:8080/app/console?x=1#frag",
       "http://127.0.0.1:8080"},
      {"a path on the https default", "https://vexmor.com/console/code", "https://vexmor.com"},
  };
  for (const Case& c : cases) {
    // Fresh for each row, since RedeemedVerifier wants exactly four requests in the log and the
    // opener must hold one address.
    RecordingApplication app;
    RecordingOpener opener;
    StartDesktopSignIn(app, *url::Url::Parse(c.origin), opener);
    ASSERT_EQ(opener.opened.size(), 1u) << c.why;
    const std::optional<BrowserAddress> address = ReadBrowserAddress(opener.opened[0]);
    ASSERT_TRUE(address) << c.why << ": " << opener.opened[0];
    EXPECT_EQ(address->base, std::string(c.address_base) + "/api/auth/desktop") << c.why;

    EXPECT_EQ(Exchange(address->port, GetRequest(address->port, "/cb?g=g1")),
              std::string(CallbackResponse(SignInGrant{})))
        << c.why;
    const std::string verifier =
        RedeemedVerifier(app.log(), std::string(c.address_base) + "/api/auth/desktop/redeem", "g1");
    EXPECT_EQ(SignInChallenge(verifier), address->challenge) << c.why;
    // TearDown watches only the fixture's app_, so each row waits here for its own listener to let
    // go before its application is destroyed.
    EXPECT_TRUE(app.log().WaitForLiveHandles(1, 2s)) << c.why;
  }
}

}  // namespace
}  // namespace vexmor::testing
