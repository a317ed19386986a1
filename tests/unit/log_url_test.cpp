/*
 * Checks how a URL is shortened before it is logged, and how the media type of a data: URL is
 * read. Both tests walk a table and print the failing row's reason or input. The tables meet at
 * the comma: without one, a data: URL has no type and is cut like any other, and with one the log
 * shows type and length but not the body.
 */
#include "core/log_url.h"

#include <gtest/gtest.h>

#include <string>

#include "core/data_url_type.h"

namespace vexmor {
namespace {

// The kept prefix is at most 80 bytes, and the count is the whole input's length: 20 + 60 of 3020.
// The two-byte ж would fill bytes 80 and 81, so that cut falls back to 79.
TEST(LogUrl, TheLogHoldsTheSchemeAndABoundedPrefix) {
  const std::string query(3000, 'q');
  // 22 bytes, which with the 36 bytes up to the comma make the 58 expected below.
  const std::string json = "{\n  \"flow\": \"s3cr3t\"\n}";
  const struct {
    const char* why;
    std::string url;
    std::string expected;
  } cases[] = {
      {"a short URL as it is", "tg://resolve?domain=x", "tg://resolve?domain=x"},
      {"a long one cut, with its length", "https://h.example/a?" + query,
       "https://h.example/a?" + std::string(60, 'q') + "…(3020 bytes)"},
      {"a data: URL by its type alone", "data:application/json;charset=utf-8," + json,
       "data:application/json,…(58 bytes)"},
      {"a data: URL with no type", "data:,s3cr3t", "data:text/plain,…(12 bytes)"},
      {"a data: URL without a comma is cut like any URL", "data:" + std::string(100, 'z'),
       "data:" + std::string(75, 'z') + "…(105 bytes)"},
      {"never cut inside a character", std::string(79, 'a') + "ж" + "tail",
       std::string(79, 'a') + "…(85 bytes)"},
      {"controls do not break the log's line", "http://h/\na\tb", "http://h/?a?b"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoggedUrl(c.url), c.expected) << c.why;
}

// The type is lower-cased and loses the space before ';'. An absent type reads as text/plain.
TEST(LogUrl, DataUrlTypes) {
  const struct {
    const char* url;
    const char* expected;  // nullptr: none
  } cases[] = {
      {"data:application/json,{}", "application/json"},
      {"Data: Image/PNG ;base64,AAAA", "image/png"},
      {"data:;charset=utf-8,x", "text/plain"},
      {"data:text/plain", nullptr},     // no comma: not a data: URL's body
      {"data:text,x", nullptr},         // no subtype
      {"data:te xt/plain,x", nullptr},  // not a token
      {"https://h.example/data:a/b,c", nullptr},
  };
  for (const auto& c : cases) {
    const auto type = DataUrlType(c.url);
    if (c.expected) {
      EXPECT_EQ(type, std::optional<std::string>(c.expected)) << c.url;
    } else {
      EXPECT_EQ(type, std::nullopt) << c.url;
    }
  }
}

}  // namespace
}  // namespace vexmor
