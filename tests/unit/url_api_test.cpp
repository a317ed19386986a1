// The URL record's components, origin and effective port, serialisation
// without fragment, resolution, and input that is not well-formed UTF-8.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "exact_copy.h"
#include "url/url.h"

namespace vexmor::url {
namespace {

std::optional<Url> ParseCopy(const std::string& input, const Url* base = nullptr) {
  return Url::Parse(testing::ExactCopy(input).view(), base);
}

TEST(UrlApi, Components) {
  std::optional<Url> url = ParseCopy("HTTPS://User:Pa%20ss@Vexmor.COM:8443/a/../b/%7e?q=1#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->username(), "User");
  EXPECT_EQ(url->password(), "Pa%20ss");
  EXPECT_EQ(url->SerializedHost(), "vexmor.com");
  EXPECT_EQ(url->host(), Host(Domain{"vexmor.com"}));
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->EffectivePort(), 8443);
  EXPECT_EQ(url->SerializedPath(), "/b/%7e");
  EXPECT_EQ(url->query(), "q=1");
  EXPECT_EQ(url->fragment(), "frag");
  EXPECT_TRUE(url->IsSpecial());
  EXPECT_FALSE(url->HasOpaquePath());
  EXPECT_EQ(url->Serialize(ExcludeFragment::Yes), "https://User:Pa%20ss@vexmor.com:8443/b/%7e?q=1");
  EXPECT_EQ(url->Serialize(), "https://User:Pa%20ss@vexmor.com:8443/b/%7e?q=1#frag");
}

TEST(UrlApi, EmptyAndNullComponents) {
  struct Case {
    const char* why;
    std::string input;
    std::optional<std::string> host_text;
    std::optional<uint16_t> effective_port;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
    bool opaque_path;
  };
  const Case cases[] = {
      {"empty query and fragment are not null", "https://a/?#", "a", 443, "", "", false},
      {"default port of http", "http://a/", "a", 80, std::nullopt, std::nullopt, false},
      {"default port given explicitly is dropped", "ws://a:80/", "a", 80, std::nullopt,
       std::nullopt, false},
      {"file URL: empty host, no port", "file:///etc/hosts", "", std::nullopt, std::nullopt,
       std::nullopt, false},
      {"non-special: no default port", "sc://h/p", "h", std::nullopt, std::nullopt, std::nullopt,
       false},
      {"opaque path: null host", "mailto:a@b", std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, true},
      {"non-special with empty host", "sc:///p", "", std::nullopt, std::nullopt, std::nullopt,
       false},
  };
  for (const Case& row : cases) {
    std::optional<Url> url = ParseCopy(row.input);
    ASSERT_TRUE(url) << row.why;
    EXPECT_EQ(url->SerializedHost(), row.host_text) << row.why;
    EXPECT_EQ(url->EffectivePort(), row.effective_port) << row.why;
    EXPECT_EQ(url->query(), row.query) << row.why;
    EXPECT_EQ(url->fragment(), row.fragment) << row.why;
    EXPECT_EQ(url->HasOpaquePath(), row.opaque_path) << row.why;
  }
}

// The questions code asks of a URL: its kind of scheme, and its host when it
// is a domain.
TEST(UrlApi, SchemePredicatesAndDomainName) {
  struct Case {
    const char* why;
    std::string input;
    bool special;
    bool http_or_https;
    bool https;
    std::optional<std::string_view> domain;
  };
  const Case cases[] = {
      {"https with a domain", "HTTPS://Vexmor.COM/", true, true, true, "vexmor.com"},
      {"http", "http://a.b:8080/", true, true, false, "a.b"},
      {"an IPv4 host is no domain", "http://127.0.0.1/", true, true, false, std::nullopt},
      {"an IPv6 host is no domain", "https://[::1]/", true, true, true, std::nullopt},
      {"websocket is special, not http", "wss://a.b/", true, false, false, "a.b"},
      {"file: an empty host", "file:///etc/hosts", true, false, false, std::nullopt},
      {"a non-special scheme's opaque host", "sc://a.b/", false, false, false, std::nullopt},
      {"a scheme that starts like https", "httpsx://a.b/", false, false, false, std::nullopt},
      {"no host", "mailto:a@b", false, false, false, std::nullopt},
  };
  for (const Case& row : cases) {
    std::optional<Url> url = ParseCopy(row.input);
    ASSERT_TRUE(url) << row.why;
    EXPECT_EQ(url->IsSpecial(), row.special) << row.why;
    EXPECT_EQ(url->IsHttpOrHttps(), row.http_or_https) << row.why;
    EXPECT_EQ(url->IsHttps(), row.https) << row.why;
    EXPECT_EQ(url->DomainName(), row.domain) << row.why;
  }
}

TEST(UrlApi, Origins) {
  struct Case {
    const char* why;
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {"same scheme, host and default port", "https://vexmor.com/", "https://VEXMOR.com:443/x?y",
       true},
      {"another port", "https://vexmor.com/", "https://vexmor.com:8443/", false},
      {"another scheme", "https://vexmor.com/", "http://vexmor.com/", false},
      {"a subdomain", "https://vexmor.com/", "https://www.vexmor.com/", false},
      {"IPv4 forms are one host", "http://127.0.0.1:3000/", "http://127.1:3000/", true},
      {"credentials do not count", "https://u:p@vexmor.com/", "https://vexmor.com/", true},
      {"blob URL has its inner origin", "blob:https://vexmor.com/uuid", "https://vexmor.com/",
       true},
      {"file URLs have opaque origins", "file:///a", "file:///a", false},
      {"opaque origin is not even equal to itself", "data:text/plain,x", "data:text/plain,x",
       false},
  };
  for (const Case& row : cases) {
    std::optional<Url> a = ParseCopy(row.a);
    std::optional<Url> b = ParseCopy(row.b);
    ASSERT_TRUE(a && b) << row.why;
    EXPECT_EQ(a->GetOrigin() == b->GetOrigin(), row.same) << row.why;
  }
  EXPECT_EQ(ParseCopy("https://vexmor.com:8443/x")->GetOrigin().Serialize(),
            "https://vexmor.com:8443");
  EXPECT_EQ(ParseCopy("http://[::1]/")->GetOrigin().Serialize(), "http://[::1]");
  EXPECT_EQ(ParseCopy("blob:ftp://x/y")->GetOrigin().Serialize(), "null");
  EXPECT_EQ(ParseCopy("tg://resolve")->GetOrigin().Serialize(), "null");
}

TEST(UrlApi, Resolve) {
  std::optional<Url> base = ParseCopy("https://user@vexmor.com:8443/a/b/c?q#f");
  ASSERT_TRUE(base);
  struct Case {
    const char* why;
    std::string reference;
    std::optional<std::string> href;
  };
  const Case cases[] = {
      {"absolute path keeps credentials, host and port", "/console/code",
       "https://user@vexmor.com:8443/console/code"},
      {"relative path", "d", "https://user@vexmor.com:8443/a/b/d"},
      {"dot segments", "../../x/./y", "https://user@vexmor.com:8443/x/y"},
      {"query only", "?z", "https://user@vexmor.com:8443/a/b/c?z"},
      {"fragment only", "#g", "https://user@vexmor.com:8443/a/b/c?q#g"},
      {"empty reference drops the fragment", "", "https://user@vexmor.com:8443/a/b/c?q"},
      {"scheme-relative", "//other.example/p", "https://other.example/p"},
      {"backslash is a slash in special URLs", "\\\\other.example\\p", "https://other.example/p"},
      {"another scheme", "mailto:x@y", "mailto:x@y"},
      {"same scheme without slashes is relative", "https:d", "https://user@vexmor.com:8443/a/b/d"},
      {"a bad host fails", "//exa mple/", std::nullopt},
  };
  for (const Case& row : cases) {
    std::optional<Url> url = base->Resolve(testing::ExactCopy(row.reference).view());
    EXPECT_EQ(url ? std::optional<std::string>(url->Api().href()) : std::nullopt, row.href)
        << row.why;
  }
  std::optional<Url> opaque = ParseCopy("mailto:a@b?x");
  ASSERT_TRUE(opaque);
  EXPECT_FALSE(opaque->Resolve("c")) << "an opaque path is no base for a path";
  EXPECT_EQ(opaque->Resolve("#f")->Api().href(), "mailto:a@b?x#f") << "but it is for a fragment";
}

TEST(UrlApi, IllFormedUtf8ReadsAsReplacementCharacter) {
  struct Case {
    const char* why;
    std::string input;
    std::optional<std::string> href;
  };
  const Case cases[] = {
      {"in the path", "https://a/\xFF", "https://a/%EF%BF%BD"},
      {"truncated sequence at the end", "https://a/?\xE2\x82", "https://a/?%EF%BF%BD"},
      {"in the fragment", "sc:x#\xC0\x80", "sc:x#%EF%BF%BD%EF%BF%BD"},
      {"in a domain: U+FFFD is disallowed",
       "https://a\xFF"
       "b/",
       std::nullopt},
      {"a lone surrogate encoded in UTF-8", "https://a/\xED\xA0\x80",
       "https://a/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
  };
  for (const Case& row : cases) {
    std::optional<Url> url = ParseCopy(row.input);
    EXPECT_EQ(url ? std::optional<std::string>(url->Api().href()) : std::nullopt, row.href)
        << row.why;
  }
}

TEST(UrlApi, SetQuery) {
  std::optional<Url> url = ParseCopy("https://vexmor.com/x?old#f");
  ASSERT_TRUE(url);
  url->SetQuery("a=1");
  EXPECT_EQ(url->Api().href(), "https://vexmor.com/x?a=1#f");
  url->SetQuery(std::nullopt);
  EXPECT_EQ(url->Api().href(), "https://vexmor.com/x#f");
}

}  // namespace
}  // namespace vexmor::url
