/*
 * Checks where a navigation goes: on in the shell, out to a browser, or into the sign-in flow.
 * NavigationPolicy takes two parsed addresses, the requested one and the service's origin, and the
 * rule numbers in the labels name the step that decides. ExpectDecisions parses both texts and
 * compares the answers row by row, and each test that calls it fixes one origin to show how the
 * rules shift with its host, port and scheme. IsServicePage is checked apart, with an origin in
 * each row.
 */
#include "core/navigation/navigation_policy.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

using enum NavigationDecision;

struct PolicyCase {
  const char* why;
  const char* url;
  NavigationDecision expected;
};

// An ASSERT leaves only this function, which has to return void for it, so a text that does not
// parse skips the remaining rows here while the calling test goes on. The parse is checked first
// because dereferencing an empty optional is undefined.
void ExpectDecisions(const char* origin_text, std::initializer_list<PolicyCase> cases) {
  const std::optional<url::Url> origin = url::Url::Parse(origin_text);
  ASSERT_TRUE(origin) << origin_text;
  for (const PolicyCase& c : cases) {
    const std::optional<url::Url> requested = url::Url::Parse(c.url);
    ASSERT_TRUE(requested) << c.url;
    // The requested address comes first and the origin second; both have the same type, so a swap
    // would compile.
    EXPECT_EQ(NavigationPolicy(*requested, *origin), c.expected)
        << c.why << ": " << c.url << " with service origin " << origin_text;
  }
}

// Rule 2 compares host and effective port with the origin and also knows the service's hosts, but
// those only over https. Plain http on the apex has port 80 and goes out, http with an explicit
// 443 matches the origin and stays, and the api host stays on port 8443 because it is listed. Rule
// 3 picks the sign-in starts out of what rule 2 would let in.
TEST(NavigationPolicy, DefaultServiceOrigin) {
  // Rule 3 compares the whole parsed path exactly. The parser has resolved dot segments, so
  // /api/x/../auth/github/start becomes /api/auth/github/start and signs in, but it leaves %67
  // encoded, so that path differs from the one with a plain g. Rule 5 is a prefix test instead:
  // /sessions/two-factor begins with /session and stays, while /Login does not match /login.
  ExpectDecisions(
      "https://vexmor.com",
      {
          {"rule 3: google start", "https://vexmor.com/api/auth/google/start", SignIn},
          {"rule 3: github start", "https://vexmor.com/api/auth/github/start", SignIn},
          {"rule 3: query and fragment play no part",
           "https://vexmor.com/api/auth/google/start?x=1#y", SignIn},
          {"rule 3: trailing slash is another path", "https://vexmor.com/api/auth/google/start/",
           Allow},
          {"rule 3: case-sensitive path", "https://vexmor.com/api/auth/Google/start", Allow},
          {"rule 3: further characters", "https://vexmor.com/api/auth/google/starts", Allow},
          {"rule 3: percent-encoded letter is not the same path",
           "https://vexmor.com/api/auth/%67oogle/start", Allow},
          {"rule 3: dot segments resolve first", "https://vexmor.com/api/x/../auth/github/start",
           SignIn},
          {"rule 2: the console", "https://vexmor.com/console/code", Allow},
          {"rule 2: www", "https://www.vexmor.com/", Allow},
          {"rule 2: cf", "https://cf.vexmor.com/asset.js", Allow},
          {"rule 2: api on another port is still internal", "https://api.vexmor.com:8443/v1",
           Allow},
          {"rule 3: api on another port starts a sign-in",
           "https://api.vexmor.com:8443/api/auth/github/start", SignIn},
          {"rule 2: host in capitals is lower-cased", "https://VEXMOR.COM/console", Allow},
          {"rule 6: http has effective port 80, not 443", "http://vexmor.com/console",
           OpenInBrowser},
          {"rule 2: http with explicit port 443 matches the origin",
           "http://vexmor.com:443/console", Allow},
          {"rule 3: and its start path signs in", "http://vexmor.com:443/api/auth/google/start",
           SignIn},
          {"rule 6: trailing dot is another host", "https://vexmor.com./console", OpenInBrowser},
          {"rule 6: a host under the apex that is not listed", "https://evil.vexmor.com/",
           OpenInBrowser},
          {"rule 6: a look-alike apex", "https://vexmor.com.evil.example/", OpenInBrowser},
          {"rule 6: http on www is not internal", "http://www.vexmor.com/", OpenInBrowser},
          {"rule 6: foreign site", "https://example.com/", OpenInBrowser},
          {"rule 4: the shell's own local origin", "vexmor://app.localhost/", Allow},
          {"rule 4: a local server under the asset host's name over http", "http://app.localhost/",
           OpenInBrowser},
          {"rule 4: and over https, on any port", "https://app.localhost:1234/a/b?c",
           OpenInBrowser},
          {"rule 5: github login", "https://github.com/login", Allow},
          {"rule 5: github login continues", "https://github.com/login/oauth/authorize?client_id=1",
           Allow},
          {"rule 5: github session", "https://github.com/session", Allow},
          {"rule 5: letters directly behind the prefix", "https://github.com/sessions/two-factor",
           Allow},
          {"rule 5: http is treated alike", "http://github.com/login", Allow},
          {"rule 6: github root", "https://github.com/", OpenInBrowser},
          {"rule 6: github prefix in other case", "https://github.com/Login", OpenInBrowser},
          {"rule 6: other github paths", "https://github.com/vexmor/app", OpenInBrowser},
          {"rule 6: a sub-host of github", "https://gist.github.com/login", OpenInBrowser},
          {"rule 1: mailto", "mailto:team@vexmor.com", OpenInBrowser},
          {"rule 1: tg", "tg://resolve?domain=vexmor", OpenInBrowser},
          {"rule 1: about", "about:blank", Allow},
          {"rule 1: data", "data:text/html,hi", Allow},
          {"rule 1: blob", "blob:https://vexmor.com/0b2f", Allow},
          {"rule 1: file", "file:///etc/passwd", Allow},
          {"rule 1: ws", "ws://example.com/socket", Allow},
          {"rule 1: the shell's own asset scheme", "vexmor://app.localhost/", Allow},
          {"rule 1: javascript is left to the engine", "javascript:void(0)", Allow},
      });
}

TEST(NavigationPolicy, LocalDevelopmentOrigin) {
  // With this origin rule 2 looks at host text and port: https on port 5173 stays, port 5174 goes
  // out, and the numeric loopback host goes out too, since the name and the number are different
  // texts. The listed https hosts do not depend on the origin, so the public service stays
  // internal here.
  ExpectDecisions(
      "http://localhost:5173",
      {
          {"rule 2: same host and port", "http://localhost:5173/console/code", Allow},
          {"rule 3: sign-in start on the development server",
           "http://localhost:5173/api/auth/google/start", SignIn},
          {"rule 3: github start too", "http://localhost:5173/api/auth/github/start?next=/",
           SignIn},
          {"rule 6: same host, other port", "http://localhost:5174/", OpenInBrowser},
          {"rule 6: 127.0.0.1 is another host text", "http://127.0.0.1:5173/", OpenInBrowser},
          {"rule 2: scheme counts only through the port", "https://localhost:5173/x", Allow},
          {"rule 2: the service's https hosts stay internal", "https://vexmor.com/console/code",
           Allow},
          {"rule 6: the service over http is not", "http://vexmor.com/", OpenInBrowser},
      });
}

TEST(NavigationPolicy, OriginWithoutExplicitPort) {
  // http without a port means 80, so an address that states 80 and one that states nothing are
  // equal, and 8080 is not. The shortened IPv4 form matches because the parser writes it out in
  // full before hosts are compared.
  ExpectDecisions("http://127.0.0.1",
                  {
                      {"rule 2: effective port 80 on both sides", "http://127.0.0.1/a", Allow},
                      {"rule 2: explicit 80 equals the default", "http://127.0.0.1:80/a", Allow},
                      {"rule 6: 8080 differs", "http://127.0.0.1:8080/a", OpenInBrowser},
                      {"rule 2: shortened IPv4 is the same host", "http://127.1/a", Allow},
                  });
}

// A service origin of another scheme holds its host as an opaque host: rule 2
// compares the serialised hosts, so it still matches the address.
TEST(NavigationPolicy, OriginWithANonSpecialScheme) {
  // The scheme dev has no default port, so the origin has to state one for the comparison to
  // match. The differing schemes themselves do not count.
  ExpectDecisions("dev://127.0.0.1:8080",
                  {
                      {"rule 2: the same host text and port", "http://127.0.0.1:8080/a", Allow},
                      {"rule 6: another port", "http://127.0.0.1:8081/a", OpenInBrowser},
                      {"rule 6: another host", "http://127.0.0.2:8080/a", OpenInBrowser},
                  });
}

// The pages whose permission requests the shell may put to the user.
TEST(IsServicePage, RuleTwoAlone) {
  struct Case {
    const char* why;
    const char* origin;
    const char* url;
    bool expected;
  };
  // An allowed address is not enough here: GitHub's sign-in page passes NavigationPolicy and still
  // gives false, while a sign-in start, for which the policy answers SignIn, gives true. The ws
  // row has the origin's host and port and still fails, so matching those alone does not make a
  // service page.
  const Case cases[] = {
      {"a service host over https", "https://vexmor.com", "https://api.vexmor.com/console/code",
       true},
      {"a sign-in start is still the service's page", "https://vexmor.com",
       "https://vexmor.com/api/auth/google/start", true},
      {"the service host over http", "https://vexmor.com", "http://vexmor.com/", false},
      {"GitHub's sign-in page is allowed but not the service's", "https://vexmor.com",
       "https://github.com/login", false},
      {"the local asset host is allowed but not the service's", "https://vexmor.com",
       "vexmor://app.localhost/", false},
      {"another scheme with the origin's host and port", "http://127.0.0.1:5173",
       "ws://127.0.0.1:5173/", false},
      {"the development server's host and port", "http://127.0.0.1:5173", "http://127.0.0.1:5173/x",
       true},
      {"the development server's host on another port", "http://127.0.0.1:5173",
       "http://127.0.0.1:5174/x", false},
  };
  for (const Case& c : cases) {
    auto origin = url::Url::Parse(c.origin);
    auto page = url::Url::Parse(c.url);
    ASSERT_TRUE(origin && page) << c.why;
    EXPECT_EQ(IsServicePage(*page, *origin), c.expected) << c.why << ": " << c.url;
  }
}

}  // namespace
}  // namespace vexmor
