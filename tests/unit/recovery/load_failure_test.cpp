/*
 * Pins how a failed load is judged, from the engine's raw error to what the shell does about it.
 * An error domain and code, together with who stopped the load, become a LoadFailureKind or
 * nothing at all. Further tests take such a failure and check whether it is the proxy's doing and
 * whether it is retried without the user. The last one checks which URLs belong in the window,
 * measured against the service origin. The rule numbers in the tables give the order of
 * precedence, with rule 0 ahead of rule 1.
 */
#include "core/recovery/load_failure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace vexmor {
namespace {

using Kind = LoadFailureKind;

// An expected value of nullopt means that no failure page is due; an error nobody recognises is
// different and still maps to NotAnswering.
struct ErrorCase {
  std::string_view domain;
  int code;
  std::optional<Kind> expected;
  std::string_view why;
};

// A code means something only within its domain: 0 is NoConnection from the resolver but
// NotAnswering from GIO. Within one domain the code decides, so GIO's 19 gets no page while 24 is
// a timeout. Anything unmatched falls through to NotAnswering, as the empty domain shows.
TEST(ClassifyLoadError, ByDomainAndCode) {
  const ErrorCase cases[] = {
      // Rule 1: not a failure to show.
      {"WebKitPolicyError", 102, std::nullopt,
       "rule 1: interrupted by a policy change (a download)"},
      {"WebKitPolicyError", 100, std::nullopt, "rule 1: cannot show the media type"},
      {"WebKitNetworkError", 302, std::nullopt, "rule 1: the engine cancelled the load"},
      {"WebKitNetworkError", 301, std::nullopt, "rule 1: a scheme the engine cannot load"},
      {"WebKitNetworkError", 303, std::nullopt, "rule 1: file does not exist"},
      {"g-io-error-quark", 19, std::nullopt, "rule 1: GIO cancelled"},
      {"WebKitDownloadError", 400, std::nullopt, "rule 1: download domain"},
      {"WebKitPluginError", 204, std::nullopt, "rule 1: plugin domain"},
      {"WebKitMediaError", 900, std::nullopt, "rule 1: media domain"},
      // Rule 2: TLS.
      {"g-tls-error-quark", 2, Kind::NotSecure, "rule 2: unacceptable certificate"},
      {"g-tls-error-quark", 4, Kind::NotSecure, "rule 2: handshake failed"},
      {"g-tls-error-quark", 3, Kind::NotSecure, "rule 2: the server does not speak TLS"},
      // Rule 3: name resolution.
      {"g-resolver-error-quark", 0, Kind::NoConnection, "rule 3: name not found (DNS)"},
      {"g-resolver-error-quark", 1, Kind::NoConnection, "rule 3: temporary failure (offline)"},
      // Rule 4: nothing to reach.
      {"g-io-error-quark", 38, Kind::NoConnection, "rule 4: network unreachable"},
      {"g-io-error-quark", 37, Kind::NoConnection, "rule 4: host unreachable"},
      {"g-io-error-quark", 28, Kind::NoConnection, "rule 4: host not found"},
      {"g-io-error-quark", 45, Kind::NoConnection, "rule 4: not connected"},
      {"g-io-error-quark", 40, Kind::NoConnection, "rule 4: proxy failed"},
      {"g-io-error-quark", 43, Kind::NoConnection, "rule 4: proxy not allowed"},
      // Rule 5: the service does not answer.
      {"g-io-error-quark", 39, Kind::NotAnswering, "rule 5: connection refused"},
      {"g-io-error-quark", 44, Kind::NotAnswering, "rule 5: connection reset (broken pipe)"},
      {"g-io-error-quark", 34, Kind::NotAnswering, "rule 5: closed before a response"},
      {"g-io-error-quark", 24, Kind::NotAnswering, "rule 5: timed out"},
      {"g-io-error-quark", 0, Kind::NotAnswering, "rule 5: GIO's generic failure"},
      {"WebKitNetworkError", 399, Kind::NotAnswering,
       "rule 5: the engine's generic network failure"},
      {"WebKitNetworkError", 300, Kind::NotAnswering, "rule 5: transport"},
      {"soup-session-error-quark", 0, Kind::NotAnswering, "rule 5: a response that does not parse"},
      {"", 0, Kind::NotAnswering, "rule 5: an unknown domain"},
      {"g-tls-error-quark-x", 2, Kind::NotAnswering, "rule 5: domains compare exactly"},
  };
  for (const ErrorCase& c : cases) {
    // LoadStop::ByEngine keeps rule 0 out of play, so the domain and code alone decide here.
    EXPECT_EQ(ClassifyLoadError(c.domain, c.code, LoadStop::ByEngine), c.expected)
        << c.why << " (" << c.domain << ", " << c.code << ")";
  }
}

TEST(ClassifyLoadError, StoppedByTheShellForWantOfAnAnswer) {
  // Rule 0 comes first: stopping a load makes the engine report it cancelled,
  // which alone gets no page (rule 1).
  const ErrorCase cases[] = {
      {"WebKitNetworkError", 302, Kind::NotAnswering, "the engine's cancel after the stop"},
      {"g-io-error-quark", 19, Kind::NotAnswering, "GIO's cancel after the stop"},
      {"g-io-error-quark", 24, Kind::NotAnswering, "a timeout of its own at the same moment"},
  };
  // The first two pairs give nullopt in the table above under LoadStop::ByEngine. Only the stop
  // argument differs here, so these rows fail if rule 1 is tested before rule 0.
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(ClassifyLoadError(c.domain, c.code, LoadStop::NoAnswerInTime), c.expected)
        << c.why << " (" << c.domain << ", " << c.code << ")";
  }
}

// Serves the IsShownInWindow table at the end; the proxy test in between has its own row type.
struct PageCase {
  std::string_view url;
  bool shown;
  std::string_view why;
};

// Rows come in pairs that differ in one input. NotAnswering is the proxy's with ByEngine but not
// with NoAnswerInTime, and a 502 is the proxy's with no headers but not with some. The TLS row has
// no headers either and still gives false, so missing headers count only for an ErrorAnswer.
TEST(IsProxysFailure, ConnectingAndTheTunnelsRefusalButNeitherTlsNorTheShellsDeadline) {
  const struct {
    const char* why;
    LoadFailure failure;
    LoadStop stop;
    AnswerHeaders headers;
    bool proxys;
  } cases[] = {
      {"rule P1: the proxy's host not found or unreachable",
       {LoadFailureKind::NoConnection},
       LoadStop::ByEngine,
       AnswerHeaders::Some,
       true},
      {"rule P1: the proxy refused or closed the connection",
       {LoadFailureKind::NotAnswering},
       LoadStop::ByEngine,
       AnswerHeaders::Some,
       true},
      {"rule 0: no answer in time may be the server behind the tunnel",
       {LoadFailureKind::NotAnswering},
       LoadStop::NoAnswerInTime,
       AnswerHeaders::Some,
       false},
      {"a TLS failure is the server's, or one that stands in for it",
       {LoadFailureKind::NotSecure},
       LoadStop::ByEngine,
       AnswerHeaders::None,
       false},
      {"rule P2: the proxy's own answer to CONNECT has no header",
       {LoadFailureKind::ErrorAnswer, 502},
       LoadStop::ByEngine,
       AnswerHeaders::None,
       true},
      {"the server's answer through the tunnel has headers",
       {LoadFailureKind::ErrorAnswer, 502},
       LoadStop::ByEngine,
       AnswerHeaders::Some,
       false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsProxysFailure(c.failure, c.stop, c.headers), c.proxys) << c.why;
}

TEST(RetriesByItself, EveryFailureButAnErrorAnswerThatDoesNotPass) {
  // These kinds carry no status, so the kind alone must be enough for a retry.
  for (LoadFailureKind kind : {LoadFailureKind::NoConnection, LoadFailureKind::NotAnswering,
                               LoadFailureKind::NotSecure, LoadFailureKind::ProxyRefused})
    EXPECT_TRUE(RetriesByItself({kind}));
  // For an ErrorAnswer the status decides, and these are the same four that RetriesAnswerByItself
  // accepts.
  for (unsigned status : {429u, 502u, 503u, 504u})
    EXPECT_TRUE(RetriesByItself({LoadFailureKind::ErrorAnswer, status})) << status;
  // 501 and 505 sit right beside the retried statuses, so a check written as a range, such as 500
  // and up, would fail here.
  for (unsigned status : {400u, 401u, 403u, 404u, 500u, 501u, 505u})
    EXPECT_FALSE(RetriesByItself({LoadFailureKind::ErrorAnswer, status})) << status;
}

TEST(IsShownInWindow, PagesThePolicyKeepsInTheWindow) {
  // The origin has an explicit port because the comparison includes it: 8123 stays in the window,
  // 8124 on the same host does not.
  const auto origin = url::Url::Parse("http://127.0.0.1:8123/");
  ASSERT_TRUE(origin);
  // A service host needs https, yet the loopback origin is shown over plain http because it
  // matches the origin itself. Replacing the origin match with a scheme check would break the
  // first row.
  const PageCase cases[] = {
      {"http://127.0.0.1:8123/console/code", true, "the service origin"},
      {"https://vexmor.com/console/code", true, "a service host over https"},
      {"https://api.vexmor.com/x?y#z", true, "another service host"},
      {"https://github.com/login/oauth", true, "GitHub's sign-in pages stay in the window"},
      {"http://vexmor.com/", false, "a service host over http goes to the browser"},
      {"https://example.com/", false, "a foreign site goes to the browser"},
      {"http://127.0.0.1:8124/", false, "another port of the loopback host"},
      {"vexmor://app.localhost/", false, "the shell's own origin is not loaded over the network"},
      {"mailto:someone@example.com", false, "handed to the system"},
  };
  for (const PageCase& c : cases) {
    const auto url = url::Url::Parse(c.url);
    // Must be an ASSERT: the next statement dereferences the optional, which is undefined when the
    // URL did not parse.
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(IsShownInWindow(*url, *origin), c.shown) << c.why << ": " << c.url;
  }
}

}  // namespace
}  // namespace vexmor
