/*
 * Feeds literal bytes to ParseCallbackRequest and takes apart the HTTP text of CallbackResponse,
 * without opening a socket. The parser gets the received text and the listener's port and yields a
 * variant that holds either a SignInGrant or a Rejection; the answer is built from one of those
 * same two types. Each test is a table of named rows run by one loop, and no state passes between
 * rows, so a new rule can be pinned by adding a row. For a refused request the tests look only at
 * which alternative came back, not at a reason.
 */
#include "core/sign_in/callback_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vexmor {
namespace {

// The two answers as a browser reads them: the exact status line, the
// headers, a length that is the body's own, and the text the user reads.
TEST(CallbackResponse, AnswersWithItsStatusHeadersAndText) {
  struct Case {
    const char* why;
    std::string response;
    // Without its CR LF, which the comparison of the whole head adds.
    std::string status_line;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"a grant: done",
       std::string(CallbackResponse(SignInGrant{"abc"})),
       "HTTP/1.1 200 OK",
       {"<h1>Готово</h1>",
        "<p>Вы вошли. Вернитесь в приложение Vexmor, эту вкладку можно закрыть.</p>"}},
      {"anything else: the page is for the sign-in only",
       std::string(CallbackResponse(Rejection{})),
       "HTTP/1.1 404 Not Found",
       {"<h1>Vexmor</h1>", "<p>Эта страница нужна только для входа в приложение.</p>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The first empty line ends the head. This must be an ASSERT: with npos the sums below would
    // wrap around, npos + 4 being 3, and the body would start inside the status line.
    const size_t end_of_head = c.response.find("\r\n\r\n");
    ASSERT_NE(end_of_head, std::string::npos);
    // Plus 2 keeps the CR LF of the last header, so the expected head ends with one too; plus 4
    // skips the whole separator, so the body starts at its own first byte.
    const std::string head = c.response.substr(0, end_of_head + 2);
    const std::string body = c.response.substr(end_of_head + 4);
    // One equality over the whole head fixes the order of the headers and fails on an extra one.
    // The length counts bytes, not letters: "Готово" is 6 letters but 12 bytes in UTF-8.
    EXPECT_EQ(head, c.status_line +
                        "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) +
                        "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
                        "Connection: close\r\n");
    EXPECT_TRUE(body.starts_with("<!doctype html><html lang=\"ru\"><meta charset=\"utf-8\">"));
    EXPECT_TRUE(body.ends_with("</html>"));
    // The texts may stand anywhere in the body, so the markup around them can change without
    // breaking this test.
    for (const std::string& text : c.texts) EXPECT_NE(body.find(text), std::string::npos) << text;
  }
}

// How the first line and the target are read out of the bytes, by the
// listener on port 4321. The edge cases
// of the query and the grant run over real sockets in callback_listener_test.
TEST(ParseCallbackRequest, ReadsTheTargetOfTheFirstLine) {
  struct Case {
    const char* why;
    // A std::string because the bytes may include NUL. That row passes its length, 24, by hand:
    // built from the bare literal, the string would stop after the 11 bytes of "GET /cb?g=a".
    std::string received;
    std::optional<std::string> grant;  // nullopt: rejected
  };
  // A row that expects a grant has to carry a Host line with the listener's port, since a request
  // without one is rejected even when its target is good. The target runs from just after the
  // first space to the next space or the line's end: "GET /cb?g=a bc" gives "/cb?g=a" and so the
  // grant "a", while two spaces after GET leave nothing between them.
  const Case cases[] = {
      {"nothing received", "", std::nullopt},
      {"a plain request line", "GET /cb?g=abc HTTP/1.1\r\nHost: 127.0.0.1:4321\r\n\r\n", "abc"},
      {"a bare LF ends the line", "GET /cb?g=abc HTTP/1.1\nHost: 127.0.0.1:4321\n\n", "abc"},
      {"no LF at all: the whole text is the line, and there is no Host", "GET /cb?g=abc",
       std::nullopt},
      {"no version: the target runs to the line's end", "GET /cb?g=abc\r\nHost: 127.0.0.1:4321\r\n",
       "abc"},
      {"only one CR is removed; the parser strips the other",
       "GET /cb?g=abc\r\r\nHost: 127.0.0.1:4321\r\n", "abc"},
      {"later lines play no part", "GET /x HTTP/1.1\r\nGET /cb?g=abc HTTP/1.1\r\n", std::nullopt},
      {"two spaces after GET: empty target", "GET  /cb?g=abc HTTP/1.1\r\n", std::nullopt},
      {"a tab is no space", "GET\t/cb?g=abc HTTP/1.1\r\n", std::nullopt},
      {"the target stops at the first space", "GET /cb?g=a bc HTTP/1.1\r\nHost: 127.0.0.1:4321\r\n",
       "a"},
      {"a fragment is not examined", "GET /cb?g=abc#frag HTTP/1.1\r\nHost: 127.0.0.1:4321\r\n",
       "abc"},
      {"user information and host are not examined",
       "GET @evil.example:99/cb?g=abc\r\nHost: 127.0.0.1:4321\r\n", "abc"},
      {"an absolute-form target is no /cb path", "GET http://127.0.0.1/cb?g=abc HTTP/1.1\r\n",
       std::nullopt},
      {"a target that does not parse", "GET :99999/cb?g=abc HTTP/1.1\r\n", std::nullopt},
      {"dot segments resolve to /cb", "GET /x/../cb?g=abc HTTP/1.1\r\nHost: 127.0.0.1:4321\r\n",
       "abc"},
      {"a backslash is a slash in http", "GET \\cb?g=abc HTTP/1.1\r\nHost: 127.0.0.1:4321\r\n",
       "abc"},
      {"an escaped path is not /cb", "GET /%63b?g=abc HTTP/1.1\r\n", std::nullopt},
      {"no query", "GET /cb HTTP/1.1\r\n", std::nullopt},
      {"invalid UTF-8 after the line does no harm",
       "GET /cb?g=abc HTTP/1.1\r\nX: \xff\xfe\r\nHost: 127.0.0.1:4321\r\n", "abc"},
      {"invalid UTF-8 in the grant becomes U+FFFD", "GET /cb?g=ab\xff HTTP/1.1\r\n", std::nullopt},
      {"an escaped invalid byte in the grant", "GET /cb?g=ab%FF HTTP/1.1\r\n", std::nullopt},
      {"a NUL byte in the grant", std::string("GET /cb?g=a\0b HTTP/1.1\r\n", 24), std::nullopt},
  };
  for (const Case& c : cases) {
    // The port must be the one in the Host lines of the table, so the two can only be changed
    // together.
    const CallbackOutcome outcome = ParseCallbackRequest(c.received, 4321);
    if (c.grant) {
      // get_if gives null for a rejection, and the ASSERT leaves the test before grant->value
      // would read through it. The rows after such a failure do not run.
      const auto* grant = std::get_if<SignInGrant>(&outcome);
      ASSERT_NE(grant, nullptr) << c.why;
      EXPECT_EQ(grant->value, *c.grant) << c.why;
    } else {
      EXPECT_TRUE(std::holds_alternative<Rejection>(outcome)) << c.why;
    }
  }
}

// Rule 6: only the listener's own address as the Host. A DNS-rebinding page
// in the user's browser reaches 127.0.0.1 under its own name, and says so.
TEST(ParseCallbackRequest, AcceptsOnlyTheListenersOwnAddressAsHost) {
  struct Case {
    const char* why;
    std::string headers;  // the lines after "GET /cb?g=abc HTTP/1.1", each with CR LF
    bool accepted;
  };
  const Case cases[] = {
      {"127.0.0.1 and the port", "Host: 127.0.0.1:4321\r\n", true},
      {"localhost and the port", "Host: localhost:4321\r\n", true},
      {"the host in capitals", "Host: LOCALHOST:4321\r\n", true},
      {"the header name in any case", "hOST: 127.0.0.1:4321\r\n", true},
      {"no space, or spaces and tabs around the value", "Host:\t 127.0.0.1:4321 \t\r\n", true},
      {"among other headers", "User-Agent: x\r\nHost: 127.0.0.1:4321\r\nAccept: */*\r\n", true},
      {"a bare LF ends the header line", "Host: 127.0.0.1:4321\n", true},

      {"no Host at all", "User-Agent: x\r\n", false},
      {"a rebound name", "Host: evil.example\r\n", false},
      {"a rebound name with the listener's port", "Host: evil.example:4321\r\n", false},
      {"a name that ends in a loopback name", "Host: evil127.0.0.1:4321\r\n", false},
      {"no port", "Host: 127.0.0.1\r\n", false},
      {"another port", "Host: 127.0.0.1:4322\r\n", false},
      {"the port with a leading zero", "Host: 127.0.0.1:04321\r\n", false},
      {"the port with more after it", "Host: 127.0.0.1:43210\r\n", false},
      {"IPv6 loopback is not the listener's address", "Host: [::1]:4321\r\n", false},
      {"localhost with a trailing dot", "Host: localhost.:4321\r\n", false},
      {"a shortened IPv4 form", "Host: 127.1:4321\r\n", false},
      {"user information", "Host: u@127.0.0.1:4321\r\n", false},
      {"empty value", "Host:\r\n", false},
      {"two Host headers, the second rebound", "Host: 127.0.0.1:4321\r\nHost: evil.example\r\n",
       false},
      {"two Host headers, both own", "Host: 127.0.0.1:4321\r\nHost: 127.0.0.1:4321\r\n", false},
      {"a space before the colon is another name", "Host : 127.0.0.1:4321\r\n", false},
      {"a longer name", "X-Host: 127.0.0.1:4321\r\n", false},
      {"a Host after the end of the head is body", "\r\nHost: 127.0.0.1:4321\r\n", false},
  };
  for (const Case& c : cases) {
    // The request line is the same good one in each row, so the headers alone decide the outcome.
    // The last CR LF closes the head; the row that begins with its own CR LF closes it earlier,
    // which leaves its Host line in the body.
    const CallbackOutcome outcome =
        ParseCallbackRequest("GET /cb?g=abc HTTP/1.1\r\n" + c.headers + "\r\n", 4321);
    EXPECT_EQ(std::holds_alternative<SignInGrant>(outcome), c.accepted) << c.why;
  }
}

}  // namespace
}  // namespace vexmor
