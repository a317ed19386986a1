#include "core/page/permission_prompt_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vexmor {
namespace {

TEST(PermissionPromptText, NamesTheHostWithItsPortNeverTheUserAndKeepsTheSitesEnd) {
  const std::string long_start(60, 'a');
  const struct {
    const char* why;
    std::string url;
    std::string expected;
  } cases[] = {
      {"a plain host", "https://vexmor.com/console", "vexmor.com"},
      {"a port that is not the default is shown", "http://127.0.0.1:8080/", "127.0.0.1:8080"},
      {"the default port is not", "https://vexmor.com:443/", "vexmor.com"},
      {"user information never", "https://user:secret@vexmor.com:8443/", "vexmor.com:8443"},
      {"an IPv6 host", "http://[::1]:5173/", "[::1]:5173"},
      {"a long host keeps its start and its registrable end",
       "https://" + long_start + ".login.example.com/",
       "aaaaaaaaaaaaaaaa…aaaaaaaaaaaaa.login.example.com"},
      {"a long last label stays whole", "https://x." + std::string(50, 'b') + ".com:444/",
       "…" + std::string(50, 'b') + ".com:444"},
      {"a single long label is not cut", "http://" + std::string(60, 'c') + "/",
       std::string(60, 'c')},
  };
  for (const auto& c : cases) {
    const auto url = url::Url::Parse(c.url);
    ASSERT_TRUE(url) << c.why;
    EXPECT_EQ(PromptHost(*url), c.expected) << c.why;
  }
  const auto page = url::Url::Parse("http://127.0.0.1:8080/");
  EXPECT_EQ(PermissionPromptText(*page, {PermissionKind::Camera, PermissionKind::Microphone}),
            "127.0.0.1:8080 запрашивает разрешение: использовать камеру и использовать микрофон");
}

}  // namespace
}  // namespace vexmor
