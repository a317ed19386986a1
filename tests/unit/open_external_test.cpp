// OpenExternal's scheme filter, the one way a URL leaves the shell: only
// "http", "https", "mailto" and "tg" reach the opener, whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/open_external.h"
#include "core/settings.h"
#include "recording_opener.h"

namespace vexmor {
namespace {

TEST(OpenExternal, HandsOverOnlyTheWebMailAndTelegramSchemes) {
  struct Case {
    const char* why;
    std::string url;
    std::optional<std::string> opened;  // nullopt: nothing reaches the opener
  };
  const Case cases[] = {
      {"http", "http://example.org/a?b#c", "http://example.org/a?b#c"},
      {"https, as serialised", "HTTPS://Example.ORG:443/%7e", "https://example.org/%7e"},
      {"mailto", "mailto:someone@example.org?subject=hi", "mailto:someone@example.org?subject=hi"},
      {"tg", "tg://resolve?domain=vexmor", "tg://resolve?domain=vexmor"},
      {"a local file", "file:///etc/passwd", std::nullopt},
      {"script", "javascript:alert(1)", std::nullopt},
      {"inline data", "data:text/html,<script>alert(1)</script>", std::nullopt},
      {"a blob of a web origin", "blob:https://example.org/0b8a4c1e", std::nullopt},
      {"the shell's own pages",
       std::string(LocalAssetScheme) + "://" + std::string(LocalAssetHost) + "/", std::nullopt},
      {"an unknown scheme", "vexmor-unknown:anything", std::nullopt},
      {"a scheme that only starts like http", "httpx://example.org/", std::nullopt},
      {"websocket", "wss://example.org/", std::nullopt},
  };
  for (const Case& row : cases) {
    std::optional<url::Url> url = url::Url::Parse(row.url);
    // Each refused URL must parse, or the row would not reach the filter at all.
    ASSERT_TRUE(url) << row.why;
    // A new recorder for each row, so that one row's opens cannot show up in the next.
    testing::RecordingOpener opener;
    OpenExternal(*url, opener);
    if (row.opened) {
      // Comparing the whole list also catches a URL that is opened twice.
      EXPECT_EQ(opener.opened, std::vector<std::string>{*row.opened}) << row.why;
    } else {
      // Calling front() is fine here: gtest evaluates the message only on failure, when the list
      // has an entry.
      EXPECT_TRUE(opener.opened.empty()) << row.why << ": opened " << opener.opened.front();
    }
  }
}

}  // namespace
}  // namespace vexmor
