/*
 * Checks how the VEXMOR_URL setting becomes the service origin, which page the window starts at,
 * and which origins count as a server on this machine. A value is parsed first and judged
 * afterwards, so the checks see the normalised host and scheme. A value that fails them is
 * replaced by the built-in default and reports no error. The resolved origin then feeds both the
 * start URL and the local-server check.
 */
#include "core/navigation/service_origin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vexmor {
namespace {

// One setting and the two URLs that follow from it.
struct OriginCase {
  const char* why;
  // Optional, so that an unset variable stays distinct from one set to some text.
  std::optional<std::string> value;  // VEXMOR_URL; nullopt when unset
  const char* origin;                // the resolved service origin, serialised
  const char* start_url;
};

// Written as the serialiser prints it, with the trailing slash, because the comparison is on text.
constexpr const char* Default = "https://vexmor.com/";
constexpr const char* DefaultStart = "https://vexmor.com/console/code";

TEST(ServiceOrigin, ResolvesAndStartsAtTheConsole) {
  const OriginCase cases[] = {
      {"unset: the default", std::nullopt, Default, DefaultStart},
      {"empty text is not an absolute URL", "", Default, DefaultStart},
      {"not a URL at all", "not a url", Default, DefaultStart},
      {"development server on localhost", "http://localhost:5173", "http://localhost:5173/",
       "http://localhost:5173/console/code"},
      {"127.0.0.1 keeps its path, query and fragment; the start page drops them",
       "http://127.0.0.1:8080/base/?q=1#frag", "http://127.0.0.1:8080/base/?q=1#frag",
       "http://127.0.0.1:8080/console/code"},
      {"host in capitals is lower-cased first", "http://LOCALHOST:3000", "http://localhost:3000/",
       "http://localhost:3000/console/code"},
      {"shortened IPv4 loopback is serialised as 127.0.0.1", "http://127.1:3000",
       "http://127.0.0.1:3000/", "http://127.0.0.1:3000/console/code"},
      {"IPv6 loopback is not one of the two local hosts", "http://[::1]:3000", Default,
       DefaultStart},
      {"localhost with a trailing dot is not localhost", "http://localhost.:3000", Default,
       DefaultStart},
      {"https on a local host", "https://127.0.0.1:8443", "https://127.0.0.1:8443/",
       "https://127.0.0.1:8443/console/code"},
      {"a local host over another scheme: ftp", "ftp://localhost/", Default, DefaultStart},
      {"a local host over javascript: would run code in the window",
       "javascript://localhost/%0Afetch('x')", Default, DefaultStart},
      {"a local host over file: would load a local file", "file://127.0.0.1/etc/passwd", Default,
       DefaultStart},
      {"a local host over ws", "ws://localhost:3000/", Default, DefaultStart},
      {"a local host over a special-looking custom scheme", "vexmor://localhost/", Default,
       DefaultStart},
      {"no scheme: localhost becomes the scheme and there is no host", "localhost:3000", Default,
       DefaultStart},
      {"http on any other host", "http://example.com", Default, DefaultStart},
      {"http on the service's own host is not https", "http://vexmor.com", Default, DefaultStart},
      {"https with any host, port and path is kept", "https://staging.example:8443/app",
       "https://staging.example:8443/app", "https://staging.example:8443/console/code"},
      {"https user information stays in the start URL", "https://u:p@example.com/",
       "https://u:p@example.com/", "https://u:p@example.com/console/code"},
      {"leading and trailing spaces are stripped", "  http://localhost:4000  ",
       "http://localhost:4000/", "http://localhost:4000/console/code"},
      {"the default port is dropped", "https://example.com:443", "https://example.com/",
       "https://example.com/console/code"},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.why);
    // The view borrows the row's string, which outlives the call.
    const std::optional<std::string_view> value =
        c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
    const url::Url origin = ResolveServiceOrigin(value);
    EXPECT_EQ(origin.Serialize(), c.origin);
    // Built from the resolved origin and not from the raw value, so a refused value also starts at
    // the default's console.
    EXPECT_EQ(StartUrl(origin).Serialize(), c.start_url);
  }
}

// The developer tools are offered only for a server on this machine.
TEST(IsLocalServer, OnlyTheTwoLocalHostTexts) {
  // The whole host must match: 127.0.0.1.example.com begins like a local address but is an
  // ordinary domain name. Both http and https pass.
  const std::pair<const char*, bool> cases[] = {
      {"http://localhost:5173", true},     {"https://localhost", true},
      {"http://127.0.0.1:8080/app", true}, {"http://127.1:8080", true},
      {"https://vexmor.com", false},       {"http://[::1]:5173", false},
      {"http://localhost.:5173", false},   {"https://127.0.0.1.example.com", false},
  };
  for (const auto& [text, expected] : cases) {
    auto origin = url::Url::Parse(text);
    ASSERT_TRUE(origin) << text;
    EXPECT_EQ(IsLocalServer(*origin), expected) << text;
  }
  // Ties the two functions together: with nothing configured, the origin is not local.
  EXPECT_FALSE(IsLocalServer(ResolveServiceOrigin(std::nullopt))) << "the built-in default";
}

}  // namespace
}  // namespace vexmor
