// The cookie file: every field a cookie is restored with survives the round
// trip in both forms, and bytes that are not a whole file sealed under the
// key (cut short, sealed under another key, changed, another version, not a
// cookie file at all) give no cookies, each with its own fault.
#include "core/cookies/cookie_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexmor {
namespace {

// The cookies hold what a file format could lose: a value with "=" and "; " in it, a number above
// the signed 32-bit limit, a negative one, an empty name, and a value with a NUL and a byte that
// is not UTF-8. That last value needs its explicit length of 3: a plain literal would end at the
// NUL and come out empty.
const std::vector<StoredCookie> Cookies = {
    {"session", "S3CRET-TOKEN-4711", "127.0.0.1", "/", 1797640980, false, true, SameSite::Lax},
    {"prefs", "a=b; c", ".vexmor.com", "/console", 4102444800, true, false, SameSite::Strict},
    {"", std::string("\0\xff\x01", 3), "api.vexmor.com", "/", -1, true, true, SameSite::None},
};

CookieKey KeyOf(uint8_t fill) {
  CookieKey key;
  key.fill(fill);
  return key;
}

const CookieKey Key = KeyOf(7);

// The fault's word is evaluated only when the expectation fails, so std::get does not throw for a
// file that opens. A file that does not open records a failure and gives an empty list, which lets
// the test go on to its other cases.
std::vector<StoredCookie> Opened(const std::string& bytes, const CookieKey* key) {
  auto result = OpenCookieFile(bytes, key);
  EXPECT_TRUE(std::holds_alternative<std::vector<StoredCookie>>(result))
      << CookieFileFaultWord(std::get<CookieFileFault>(result));
  return std::holds_alternative<std::vector<StoredCookie>>(result)
             ? std::get<std::vector<StoredCookie>>(result)
             : std::vector<StoredCookie>{};
}

TEST(CookieFile, BothFormsGiveBackEveryFieldOfEveryCookie) {
  // The empty list is a case of its own: a file of no cookies is valid and opens to none, unlike
  // an empty string, which is Truncated in the table of faults.
  for (const auto& cookies : {Cookies, std::vector<StoredCookie>{}}) {
    EXPECT_EQ(Opened(SealCookies(cookies, Key), &Key), cookies);
    EXPECT_EQ(Opened(ClearCookies(cookies), nullptr), cookies);
    // A clear file opens the same whether or not a key is at hand.
    EXPECT_EQ(Opened(ClearCookies(cookies), &Key), cookies);
  }
}

TEST(CookieFile, TheSealedFormHidesTheValuesAndNeverRepeatsItself) {
  const std::string first = SealCookies(Cookies, Key);
  EXPECT_EQ(first.find("S3CRET-TOKEN-4711"), std::string::npos);
  EXPECT_EQ(first.find("session"), std::string::npos);
  EXPECT_NE(SealCookies(Cookies, Key), first);  // a fresh nonce each time
  EXPECT_TRUE(IsSealedCookieFile(first));
  EXPECT_FALSE(IsSealedCookieFile(ClearCookies(Cookies)));
}

TEST(CookieFile, BytesThatAreNotAWholeFileSealedUnderTheKeyGiveNoCookies) {
  const std::string sealed = SealCookies(Cookies, Key);
  const std::string clear = ClearCookies(Cookies);
  const CookieKey other = KeyOf(8);
  // Takes its bytes by value, so each case damages its own copy; flipping one bit guarantees that
  // the byte differs.
  auto changed = [](std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const CookieKey* key;
    CookieFileFault fault;
  };
  // Byte 4 is the version, byte 5 the form, and the nonce follows, so these offsets must move with
  // the format. A sealed file cut before its sealed part is Truncated; a later cut, or a changed
  // nonce, cookie byte or tag, is WrongKey. Flipping byte 5 makes the sealed form the clear one,
  // and the bytes, read as plain cookies, run out. In the clear file the byte before the last
  // holds the last cookie's flags.
  const Case cases[] = {
      {"empty", "", &Key, CookieFileFault::Truncated},
      {"cut in the header", sealed.substr(0, 5), &Key, CookieFileFault::Truncated},
      {"cut in the nonce", sealed.substr(0, 12), &Key, CookieFileFault::Truncated},
      {"cut in the sealed cookies", sealed.substr(0, sealed.size() - 20), &Key,
       CookieFileFault::WrongKey},
      {"its tag cut", sealed.substr(0, sealed.size() - 1), &Key, CookieFileFault::WrongKey},
      {"a clear file cut short", clear.substr(0, clear.size() - 1), nullptr,
       CookieFileFault::Truncated},
      {"sealed under another key", sealed, &other, CookieFileFault::WrongKey},
      {"sealed, and no key", sealed, nullptr, CookieFileFault::NeedsKey},
      {"its tag changed", changed(sealed, sealed.size() - 1), &Key, CookieFileFault::WrongKey},
      {"a sealed byte changed", changed(sealed, 30), &Key, CookieFileFault::WrongKey},
      {"its nonce changed", changed(sealed, 7), &Key, CookieFileFault::WrongKey},
      {"sealed passed off as clear", changed(sealed, 5), &Key, CookieFileFault::Truncated},
      {"another version", changed(sealed, 4), &Key, CookieFileFault::OtherVersion},
      {"garbage", std::string(64, 'x'), &Key, CookieFileFault::NotCookies},
      {"another file's text", "{\"zoom\": 1.1}", &Key, CookieFileFault::NotCookies},
      {"an unknown form", std::string(sealed).replace(5, 1, "\x07"), &Key,
       CookieFileFault::NotCookies},
      {"a clear file with bytes beyond its cookies", clear + "x", nullptr,
       CookieFileFault::Malformed},
      {"a clear file with an unknown flag", std::string(clear).replace(clear.size() - 2, 1, "\x04"),
       nullptr, CookieFileFault::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = OpenCookieFile(c.bytes, c.key);
    // This has to be fatal: std::get below would throw if the bytes had opened as cookies.
    ASSERT_TRUE(std::holds_alternative<CookieFileFault>(result));
    EXPECT_EQ(CookieFileFaultWord(std::get<CookieFileFault>(result)), CookieFileFaultWord(c.fault));
  }
}

TEST(CookieFile, KeysAreDrawnAfresh) { EXPECT_NE(MakeCookieKey(), MakeCookieKey()); }

}  // namespace
}  // namespace vexmor
