/*
 * Covers both halves of the callback without a socket: ParseCallbackRequest reads a grant or a
 * rejection out of the raw bytes, and CallbackResponse turns either into a complete HTTP response.
 * The responses are compared byte for byte, so a change to a header, its order or the page text
 * has to be repeated here.
 */
#include "core/callback_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vexmor {
namespace {

constexpr std::string_view kFrameHead =
    "<!doctype html><html lang=\"ru\"><meta charset=\"utf-8\"><title>Vexmor</title><style>body{"
    "margin:0;height:100vh;display:grid;place-items:center;text-align:center;background:#0b0b0d;"
    "color:#f2f2f3;font:16px system-ui,sans-serif}p{color:#a5a5ad}</style><main>";

// The length comes in as text instead of being computed from the body, so the tests state the
// number they expect. The empty line at the end separates the headers from the body.
std::string Head(std::string_view status, std::string_view length) {
  return "HTTP/1.1 " + std::string(status) +
         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::string(length) +
         "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nConnection: close\r\n\r\n";
}

TEST(CallbackResponse, AcceptedIs200WithTheDonePage) {
  const std::string body =
      std::string(kFrameHead) +
      "<h1>Готово</h1><p>Вы вошли. Вернитесь в приложение Vexmor, эту вкладку можно "
      "закрыть.</p></main></html>";
  // Counts bytes, not characters: a Cyrillic letter takes two in UTF-8. Content-Length must be
  // this count, or a browser would cut the page short or wait for more. Checking it first tells a
  // changed page text from a wrong header.
  ASSERT_EQ(body.size(), 410u);
  EXPECT_EQ(CallbackResponse(SignInGrant{"abc"}), Head("200 OK", "410") + body);
}

TEST(CallbackResponse, RejectedIs404WithTheSignInOnlyPage) {
  const std::string body =
      std::string(kFrameHead) +
      "<h1>Vexmor</h1><p>Эта страница нужна только для входа в приложение.</p></main></html>";
  ASSERT_EQ(body.size(), 378u);
  EXPECT_EQ(CallbackResponse(Rejection{}), Head("404 Not Found", "378") + body);
}

// How the first line and the target are read out of the bytes. The edge cases
// of the query and the grant run over real sockets in callback_listener_test.
TEST(ParseCallbackRequest, ReadsTheTargetOfTheFirstLine) {
  struct Case {
    const char* why;
    // A std::string, because a request may hold NUL bytes. The last case gives its length, 24;
    // without it the text would end at "GET /cb?g=a" and count as a request with the grant a.
    std::string received;
    std::optional<std::string> grant;  // nullopt: rejected
  };
  // The target is what stands between "GET " and the next space or the line's end, so a second
  // space after GET leaves it empty. It is then parsed as the tail of an http URL: an @ turns the
  // host before it into user information, and :99999 is a port above 65535, which does not parse.
  // The path is compared without decoding, so /%63b is not /cb although %63 is c. A grant with a
  // replaced byte is rejected, not passed on altered.
  const Case cases[] = {
      {"nothing received", "", std::nullopt},
      {"a plain request line", "GET /cb?g=abc HTTP/1.1\r\n\r\n", "abc"},
      {"a bare LF ends the line", "GET /cb?g=abc HTTP/1.1\nHost: x\n\n", "abc"},
      {"no LF at all: the whole text is the line", "GET /cb?g=abc", "abc"},
      {"no version: the target runs to the line's end", "GET /cb?g=abc\r\n", "abc"},
      {"only one CR is removed; the parser strips the other", "GET /cb?g=abc\r\r\n", "abc"},
      {"later lines play no part", "GET /x HTTP/1.1\r\nGET /cb?g=abc HTTP/1.1\r\n", std::nullopt},
      {"two spaces after GET: empty target", "GET  /cb?g=abc HTTP/1.1\r\n", std::nullopt},
      {"a tab is no space", "GET\t/cb?g=abc HTTP/1.1\r\n", std::nullopt},
      {"the target stops at the first space", "GET /cb?g=a bc HTTP/1.1\r\n", "a"},
      {"a fragment is not examined", "GET /cb?g=abc#frag HTTP/1.1\r\n", "abc"},
      {"user information and host are not examined", "GET @evil.example:99/cb?g=abc\r\n", "abc"},
      {"an absolute-form target is no /cb path", "GET http://127.0.0.1/cb?g=abc HTTP/1.1\r\n",
       std::nullopt},
      {"a target that does not parse", "GET :99999/cb?g=abc HTTP/1.1\r\n", std::nullopt},
      {"dot segments resolve to /cb", "GET /x/../cb?g=abc HTTP/1.1\r\n", "abc"},
      {"a backslash is a slash in http", "GET \\cb?g=abc HTTP/1.1\r\n", "abc"},
      {"an escaped path is not /cb", "GET /%63b?g=abc HTTP/1.1\r\n", std::nullopt},
      {"no query", "GET /cb HTTP/1.1\r\n", std::nullopt},
      {"invalid UTF-8 after the line does no harm", "GET /cb?g=abc HTTP/1.1\r\nX: \xff\xfe\r\n",
       "abc"},
      {"invalid UTF-8 in the grant becomes U+FFFD", "GET /cb?g=ab\xff HTTP/1.1\r\n", std::nullopt},
      {"an escaped invalid byte in the grant", "GET /cb?g=ab%FF HTTP/1.1\r\n", std::nullopt},
      {"a NUL byte in the grant", std::string("GET /cb?g=a\0b HTTP/1.1\r\n", 24), std::nullopt},
  };
  for (const Case& c : cases) {
    const CallbackOutcome outcome = ParseCallbackRequest(c.received);
    if (c.grant) {
      // get_if gives null for a rejection, and the assertion stops the test before the pointer is
      // used.
      const auto* grant = std::get_if<SignInGrant>(&outcome);
      ASSERT_NE(grant, nullptr) << c.why;
      EXPECT_EQ(grant->value, *c.grant) << c.why;
    } else {
      EXPECT_TRUE(std::holds_alternative<Rejection>(outcome)) << c.why;
    }
  }
}

}  // namespace
}  // namespace vexmor
