/*
 * Checks Base64UrlEncode against known pairs, covering each remainder of the input length modulo
 * three.
 */
#include "core/sign_in/base64url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexmor {
namespace {

// Pointers cannot convert to uint8_t, so the braces select the iterator-range constructor.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Url, EncodesWithoutPadding) {
  struct Case {
    const char* why;
    std::vector<uint8_t> input;
    std::string expected;
  };
  // Leftover bits are padded with zeros: 0xfb 0xff splits into 62, 63 and 1111 plus 00, which is
  // 60, giving "-_8".
  const Case cases[] = {
      // RFC 4648 section 10, with the padding left off.
      {"empty input", Bytes(""), ""},
      {"one byte: two characters", Bytes("f"), "Zg"},
      {"two bytes: three characters", Bytes("fo"), "Zm8"},
      {"one whole group", Bytes("foo"), "Zm9v"},
      {"group and one byte", Bytes("foob"), "Zm9vYg"},
      {"group and two bytes", Bytes("fooba"), "Zm9vYmE"},
      {"two whole groups", Bytes("foobar"), "Zm9vYmFy"},
      // The two characters where the URL-safe alphabet differs from base64.
      {"62 and 63 are - and _", {0xfb, 0xff}, "-_8"},
      {"all bits set", {0xff, 0xff, 0xff}, "____"},
      {"no bits set", {0x00, 0x00, 0x00, 0x00}, "AAAAAA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64UrlEncode(c.input), c.expected) << c.why;
  }
}

}  // namespace
}  // namespace vexmor
