// application/x-www-form-urlencoded, and query pairs appended to a URL as
// URLSearchParams.append does.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "exact_copy.h"
#include "url/form_urlencoded.h"
#include "url/url.h"

namespace vexmor::url {
namespace {

// The temporary copy lives until the end of the return statement, so its view is valid for the
// whole parse. The pairs must own their text, because the copy is gone by the time a test compares
// them.
QueryPairs ParseCopy(const std::string& input) {
  return ParseFormUrlencoded(testing::ExactCopy(input).view());
}

// Splitting happens on the raw text, decoding on the pieces. A sequence is cut at its first equals
// sign, so "a==b=c" gives the name "a" and the value "=b=c". A raw plus turns into a space before
// escapes are decoded, which is how "c%2Bd" can still yield a real plus.
TEST(UrlFormUrlencoded, Parse) {
  struct Case {
    const char* why;
    std::string input;
    QueryPairs pairs;
  };
  const Case cases[] = {
      {"name and value", "a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"empty sequences are skipped", "&&a=1&&", {{"a", "1"}}},
      {"no equals sign: empty value", "flag", {{"flag", ""}}},
      {"only the first equals sign splits", "a==b=c", {{"a", "=b=c"}}},
      {"empty name", "=x", {{"", "x"}}},
      {"plus is a space, %2B a plus", "a+b=c%2Bd", {{"a b", "c+d"}}},
      {"percent-decoded UTF-8", "%C3%A9=%E2%80%A0", {{"\xC3\xA9", "\xE2\x80\xA0"}}},
      {"invalid UTF-8 becomes U+FFFD", "a=%FF", {{"a", "\xEF\xBF\xBD"}}},
      {"a broken escape stays as it is", "a=%zz%", {{"a", "%zz%"}}},
      {"repeated names are kept in order", "a=1&a=2", {{"a", "1"}, {"a", "2"}}},
      {"empty input", "", {}},
  };
  for (const Case& row : cases)
    EXPECT_EQ(ParseCopy(row.input), row.pairs) << row.why << ": " << row.input;
}

// The reverse direction. Each pair contributes its own equals sign and pairs are joined by one &,
// so two empty pairs give "=&=", while an empty list gives empty text.
TEST(UrlFormUrlencoded, Serialize) {
  struct Case {
    const char* why;
    QueryPairs pairs;
    std::string output;
  };
  const Case cases[] = {
      {"pairs joined by &", {{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
      {"space as plus, plus encoded", {{"a b", "c+d"}}, "a+b=c%2Bd"},
      {"reserved characters encoded", {{"k", "x&y=z#?/"}}, "k=x%26y%3Dz%23%3F%2F"},
      {"unreserved characters kept", {{"k", "*-._AZaz09"}}, "k=*-._AZaz09"},
      {"tilde and quotes encoded", {{"k", "~'!()"}}, "k=%7E%27%21%28%29"},
      {"UTF-8", {{"\xC3\xA9", "\xE2\x80\xA0"}}, "%C3%A9=%E2%80%A0"},
      {"invalid UTF-8 is serialised as U+FFFD", {{"a", "\xFF"}}, "a=%EF%BF%BD"},
      {"an empty pair is still a pair", {{"", ""}, {"", ""}}, "=&="},
      {"no pairs", {}, ""},
  };
  for (const Case& row : cases)
    EXPECT_EQ(SerializeFormUrlencoded(row.pairs), row.output) << row.why;
}

// Appending rewrites the whole query, not just its end: "a=%20b&c=d+e" comes back as "a=+b&c=d+e"
// before "&code=z%2Fy" is added, and the fragment stays behind it.
TEST(UrlFormUrlencoded, AppendQueryPairs) {
  struct Case {
    const char* why;
    std::string url;
    QueryPairs pairs;
    std::string href;
  };
  // The last row guards the round trip. URL parsers strip trailing spaces from their input, so
  // once the query is gone a bare space at the end of "sc:a " would be lost on the next parse;
  // written as %20 it survives.
  const Case cases[] = {
      {"no query yet",
       "https://vexmor.com/cb",
       {{"state", "a b"}},
       "https://vexmor.com/cb?state=a+b"},
      {"an empty query", "https://vexmor.com/cb?", {{"x", "1"}}, "https://vexmor.com/cb?x=1"},
      {"the existing query is re-serialised",
       "https://vexmor.com/cb?a=%20b&c=d+e#f",
       {{"code", "z/y"}},
       "https://vexmor.com/cb?a=+b&c=d+e&code=z%2Fy#f"},
      {"several pairs in order",
       "http://127.0.0.1:3000/",
       {{"a", "1"}, {"b", "2"}},
       "http://127.0.0.1:3000/?a=1&b=2"},
      {"no pairs on an empty query: the query becomes null",
       "https://vexmor.com/?",
       {},
       "https://vexmor.com/"},
      {"no pairs on an opaque path ending in a space", "sc:a ?", {}, "sc:a%20"},
  };
  for (const Case& row : cases) {
    std::optional<Url> url = Url::Parse(row.url);
    // ASSERT leaves the test at once, because the next line dereferences the optional.
    ASSERT_TRUE(url) << row.why;
    url->AppendQueryPairs(row.pairs);
    EXPECT_EQ(url->Api().href(), row.href) << row.why;
    std::optional<Url> again = Url::Parse(url->Api().href());
    ASSERT_TRUE(again) << row.why;
    EXPECT_EQ(again->Api().href(), row.href) << row.why << ": the result parses to itself";
  }
}

}  // namespace
}  // namespace vexmor::url
