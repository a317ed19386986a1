// What "open in browser" of the page's context menu hands over, by rule.
#include "core/page/page_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vexmor {
namespace {

// Two addresses go in because they can differ: while the load error page is up, the shown address
// is still that of the failed page, and the document's address is what gives the local page away.
// In that row the shown URL alone would be offered under rule 5.
TEST(PageAddressForBrowser, Rules) {
  struct Case {
    const char* why;
    // The address the window presents for the page.
    const char* shown;
    // The address of the document that is really loaded.
    const char* document;
    std::optional<std::string> opened;  // nullopt: the item is not offered
  };
  // The sign-in rule compares the path alone: a query such as ?next=1 does not get round it, but
  // one more path segment makes an ordinary page.
  const Case cases[] = {
      {"rule 5: a service page", "https://vexmor.com/console/code?x=1#y",
       "https://vexmor.com/console/code?x=1#y", "https://vexmor.com/console/code?x=1#y"},
      {"rule 5: a GitHub sign-in page the window keeps", "https://github.com/login",
       "https://github.com/login", "https://github.com/login"},
      {"rule 5: as the URL standard serialises it", "HTTPS://VEXMOR.COM:443/a b",
       "https://vexmor.com/a%20b", "https://vexmor.com/a%20b"},
      {"rule 1: the load error page stands for the failed page", "https://vexmor.com/console/code",
       "vexmor://app.localhost/load-error", std::nullopt},
      {"rule 1: the local page", "vexmor://app.localhost/", "vexmor://app.localhost/",
       std::nullopt},
      {"rule 1 is the asset origin only: a local server of that name is a page",
       "http://app.localhost:8080/", "http://app.localhost:8080/", "http://app.localhost:8080/"},
      {"rule 2: no address yet", "", "", std::nullopt},
      {"rule 3: the Google sign-in start", "https://vexmor.com/api/auth/google/start",
       "https://vexmor.com/api/auth/google/start", std::nullopt},
      {"rule 3: the GitHub sign-in start on another service host",
       "https://api.vexmor.com/api/auth/github/start?next=1", "", std::nullopt},
      {"rule 3 is the exact path only", "https://vexmor.com/api/auth/google/start/x",
       "https://vexmor.com/api/auth/google/start/x", "https://vexmor.com/api/auth/google/start/x"},
      {"rule 4: about:blank", "about:blank", "about:blank", std::nullopt},
      {"rule 4: inline data", "data:text/html,hi", "data:text/html,hi", std::nullopt},
  };
  const auto origin = url::Url::Parse("https://vexmor.com");
  ASSERT_TRUE(origin);
  for (const Case& c : cases) {
    // The origin is the service's, against which the sign-in starts are recognised, api.vexmor.com
    // included.
    const std::optional<url::Url> opened = PageAddressForBrowser(c.shown, c.document, *origin);
    // Compares serialised text, with nullopt kept as nullopt, so "not offered" and a wrong address
    // both fail.
    EXPECT_EQ(opened ? std::optional(opened->Serialize()) : std::nullopt, c.opened) << c.why;
  }
}

}  // namespace
}  // namespace vexmor
