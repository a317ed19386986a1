// The host parser and serializer: IPv4 in every number form, IPv6 with
// compression, opaque hosts, forbidden code points and domain to ASCII.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "exact_copy.h"
#include "url/host.h"

namespace vexmor::url {
namespace {

// Most rows want a domain or an address, so a host is not opaque unless the caller says so.
std::optional<Host> Parse(const std::string& input, IsOpaque is_opaque = IsOpaque::No) {
  return ParseHost(testing::ExactCopy(input).view(), is_opaque);
}

// One row covers parser and serializer together, since the expected value is the serialized text.
// That text does not reveal which kind of host was parsed; ParsedKinds checks the kind.
struct HostCase {
  const char* why;
  std::string input;
  IsOpaque is_opaque;
  std::optional<std::string> serialized;  // nullopt: failure
};

// Returns void because ASSERT_TRUE needs a plain return. A failed assertion skips the remaining
// rows of that call, whereas a failed EXPECT lets them run.
void CheckHostCases(const std::vector<HostCase>& cases) {
  for (const HostCase& row : cases) {
    std::optional<Host> host = Parse(row.input, row.is_opaque);
    if (!row.serialized) {
      // On an unexpected success the message shows what was parsed; host is dereferenced just when
      // it holds a value.
      EXPECT_FALSE(host) << row.why << ": " << row.input << " gave "
                         << (host ? SerializeHost(*host) : "");
    } else {
      ASSERT_TRUE(host) << row.why << ": " << row.input;
      EXPECT_EQ(SerializeHost(*host), *row.serialized) << row.why << ": " << row.input;
    }
  }
}

// The last part fills all the bytes that are left: in "10.0.258" it has two, and 258 is 1 * 256 +
// 2, hence 10.0.1.2. Its limit moves with the number of parts, so 65536 is one too many after two
// parts. 18446744073709551617 is 2^64 + 1 and would pass as 1 if the sum wrapped in 64 bits.
TEST(UrlHost, Ipv4NumberForms) {
  CheckHostCases({
      {"dotted decimal", "127.0.0.1", IsOpaque::No, "127.0.0.1"},
      {"two parts: the last fills three bytes", "127.1", IsOpaque::No, "127.0.0.1"},
      {"three parts: the last fills two bytes", "10.0.258", IsOpaque::No, "10.0.1.2"},
      {"one decimal number", "2130706433", IsOpaque::No, "127.0.0.1"},
      {"hexadecimal parts, either case of x", "0x7F.0X0.0.0x1", IsOpaque::No, "127.0.0.1"},
      {"octal parts", "0177.0.0.01", IsOpaque::No, "127.0.0.1"},
      {"a bare 0x is zero", "0x.0x.0x.0x", IsOpaque::No, "0.0.0.0"},
      {"one trailing dot is dropped", "127.0.0.1.", IsOpaque::No, "127.0.0.1"},
      {"largest single number", "4294967295", IsOpaque::No, "255.255.255.255"},
      {"single number too large", "4294967296", IsOpaque::No, std::nullopt},
      {"huge number does not wrap around", "18446744073709551617", IsOpaque::No, std::nullopt},
      {"a part above 255 before the last", "256.0.0.1", IsOpaque::No, std::nullopt},
      {"last part too large for its room", "1.2.65536", IsOpaque::No, std::nullopt},
      {"five parts", "1.2.3.4.5", IsOpaque::No, std::nullopt},
      {"an empty part", "1..2.3", IsOpaque::No, std::nullopt},
      {"8 is no octal digit", "1.2.3.08", IsOpaque::No, std::nullopt},
      {"a domain whose last label is a number is parsed as IPv4", "foo.09", IsOpaque::No,
       std::nullopt},
      {"a last label that is no number keeps it a domain", "1.2.3.4a", IsOpaque::No, "1.2.3.4a"},
      {"percent-encoded digits are decoded first", "%31%32%37.0.0.1", IsOpaque::No, "127.0.0.1"},
      {"full-width digits are mapped first", "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.0.0.1",
       IsOpaque::No, "127.0.0.1"},
  });
}

// Addresses are compared in their shortest form. [1:0:0:2:0:0:0:3] has zero runs of two and three
// pieces, and the longer one becomes "::". An embedded IPv4 address comes back as two hex pieces:
// 192.168 is c0a8 and 0.1 is 1.
TEST(UrlHost, Ipv6ParseAndSerialize) {
  // An IPv4 tail takes the room of two pieces, so at most six may stand before it; the row with
  // seven fails for that reason. Without "::" the count must be exactly eight, which rules out
  // both seven and nine.
  CheckHostCases({
      {"loopback", "[::1]", IsOpaque::No, "[::1]"},
      {"all zero", "[::]", IsOpaque::No, "[::]"},
      {"full form is compressed", "[0:0:0:0:0:0:0:1]", IsOpaque::No, "[::1]"},
      {"upper case hex and leading zeros", "[2001:0DB8:0000:0000:0000:0000:0000:0001]",
       IsOpaque::No, "[2001:db8::1]"},
      {"the longest zero run is compressed", "[1:0:0:2:0:0:0:3]", IsOpaque::No, "[1:0:0:2::3]"},
      {"of equal runs the first is compressed", "[1:0:0:2:0:0:3:4]", IsOpaque::No,
       "[1::2:0:0:3:4]"},
      {"a single zero piece is not compressed", "[1:0:2:3:4:5:6:7]", IsOpaque::No,
       "[1:0:2:3:4:5:6:7]"},
      {"compression at the end", "[1::]", IsOpaque::No, "[1::]"},
      {"embedded IPv4", "[::ffff:192.168.0.1]", IsOpaque::No, "[::ffff:c0a8:1]"},
      {"brackets in an opaque host too", "[::1]", IsOpaque::Yes, "[::1]"},
      {"two compressions", "[1::2::3]", IsOpaque::No, std::nullopt},
      {"nine pieces", "[1:2:3:4:5:6:7:8:9]", IsOpaque::No, std::nullopt},
      {"seven pieces without compression", "[1:2:3:4:5:6:7]", IsOpaque::No, std::nullopt},
      {"a piece of five digits", "[12345::]", IsOpaque::No, std::nullopt},
      {"a lone leading colon", "[:1::]", IsOpaque::No, std::nullopt},
      {"a trailing colon", "[1::2:]", IsOpaque::No, std::nullopt},
      {"IPv4 part with three numbers", "[::1.2.3]", IsOpaque::No, std::nullopt},
      {"IPv4 part with a leading zero", "[::1.2.3.04]", IsOpaque::No, std::nullopt},
      {"IPv4 part above 255", "[::1.2.3.256]", IsOpaque::No, std::nullopt},
      {"IPv4 part too late", "[1:2:3:4:5:6:7:1.2.3.4]", IsOpaque::No, std::nullopt},
      {"unclosed bracket", "[::1", IsOpaque::No, std::nullopt},
      {"a lone bracket", "[", IsOpaque::No, std::nullopt},
      {"empty brackets", "[]", IsOpaque::No, std::nullopt},
      {"zone identifiers are not allowed", "[fe80::1%25eth0]", IsOpaque::No, std::nullopt},
  });
}

// The check for forbidden code points runs on the decoded and mapped domain: "a%2Fb" fails because
// it has become "a/b", and a full-width solidus fails because it maps to "/". An opaque host is
// not decoded, so "a%zz!$" passes through as it is.
TEST(UrlHost, DomainsAndForbiddenCodePoints) {
  // Some literals are split in two because a hex escape in C++ takes in every hex digit that
  // follows. "\xBC" directly before "cher" would swallow the c as well.
  CheckHostCases({
      {"lower-cased", "VEXMOR.Com", IsOpaque::No, "vexmor.com"},
      {"non-ASCII to Punycode",
       "b\xC3\xBC"
       "cher.de",
       IsOpaque::No, "xn--bcher-kva.de"},
      {"percent-encoded UTF-8 is decoded", "b%C3%BCcher.de", IsOpaque::No, "xn--bcher-kva.de"},
      {"percent-decoding to a forbidden code point", "a%2Fb", IsOpaque::No, std::nullopt},
      {"percent-decoding to invalid UTF-8", "a%FFb", IsOpaque::No, std::nullopt},
      {"a percent sign is a forbidden domain code point", "a%b", IsOpaque::No, std::nullopt},
      {"space", "a b", IsOpaque::No, std::nullopt},
      {"caret", "a^b", IsOpaque::No, std::nullopt},
      {"C0 control",
       "a\x01"
       "b",
       IsOpaque::No, std::nullopt},
      {"DEL",
       "a\x7F"
       "b",
       IsOpaque::No, std::nullopt},
      {"full-width solidus maps to a forbidden code point",
       "a\xEF\xBC\x8F"
       "b",
       IsOpaque::No, std::nullopt},
      {"a soft hyphen alone maps to nothing", "\xC2\xAD", IsOpaque::No, std::nullopt},
      {"underscore is fine without strictness", "my_host", IsOpaque::No, "my_host"},
      {"opaque host keeps case, encodes C0 and non-ASCII", "Ab\x01\xC3\xA9", IsOpaque::Yes,
       "Ab%01%C3%A9"},
      {"opaque host allows percent and other code points", "a%zz!$", IsOpaque::Yes, "a%zz!$"},
      {"opaque host rejects forbidden host code points", "a<b", IsOpaque::Yes, std::nullopt},
      {"opaque host: a space is forbidden", "a b", IsOpaque::Yes, std::nullopt},
  });
}

// Repeats a unit of several bytes, such as a UTF-8 letter, which the std::string fill constructor
// cannot do. Zero or fewer times gives an empty string.
std::string Repeat(std::string_view unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Calls the domain step alone, without the host parser's decoding and IPv4 check, so that
// strictness can be varied.
TEST(UrlHost, DomainToAsciiStrictness) {
  struct Case {
    const char* why;
    std::string input;
    // Yes adds the STD3 character rules and the DNS length limits. That is why "a_b.com" and a
    // label of 64 letters pass with No and fail with Yes.
    BeStrict be_strict;
    // A domain that maps to nothing counts as a failure, so the empty input expects nullopt and
    // not an empty string.
    std::optional<std::string> output;
  };
  // The 1000-letter row can be worked out by hand. The first U+00E9 is 105 above U+0080, which
  // Punycode writes as "9ca"; the other 999 have a distance of zero and add one "a" each, giving
  // "9c" and 1000 times "a". The joiner row fails because nothing that would permit a joiner
  // precedes it, and the bidi row because a right-to-left label may not contain a Latin letter.
  const Case cases[] = {
      {"lenient: an ASCII domain is lower-cased", "Example.COM", BeStrict::No, "example.com"},
      {"strict: same", "Example.COM", BeStrict::Yes, "example.com"},
      {"lenient: underscore allowed", "a_b.com", BeStrict::No, "a_b.com"},
      {"strict: STD3 rules reject underscore", "a_b.com", BeStrict::Yes, std::nullopt},
      {"lenient: label longer than 63", std::string(64, 'a') + ".com", BeStrict::No,
       std::string(64, 'a') + ".com"},
      {"strict: DNS length is verified", std::string(64, 'a') + ".com", BeStrict::Yes,
       std::nullopt},
      {"strict: empty label", "a..com", BeStrict::Yes, std::nullopt},
      {"joiner outside its context", "\xE2\x80\x8D.example", BeStrict::No, std::nullopt},
      {"bidi rule",
       "\xD9\x8A"
       "a",
       BeStrict::No, std::nullopt},
      {"empty result", "", BeStrict::No, std::nullopt},
      {"Unicode 16: capital sharp s maps to sharp s", "\xE1\xBA\x9E.com", BeStrict::No,
       "xn--zca.com"},
      {"Unicode 16: Georgian capitals map to lower case", "\xE1\x82\xA0", BeStrict::No, "xn--rkj"},
      {"Unicode 16: Hangul filler is ignored",
       "a\xE3\x85\xA4"
       "b",
       BeStrict::No, "ab"},
      {"Punycode of the lower-case Georgian letter is valid", "xn--rkj.\xC3\x9F", BeStrict::No,
       "xn--rkj.xn--zca"},
      {"Punycode of a capital Georgian letter is invalid", "xn--7md.\xC3\x9F", BeStrict::No,
       std::nullopt},
      {"CheckHyphens false: a label must not decode to one starting with xn--",
       "xn--xn--abc-hya.\xC3\x9F", BeStrict::No, std::nullopt},
      {"xn-- later in a Unicode label is fine", "\xC3\xA9xn--a.com", BeStrict::No,
       "xn--xn--a-9ra.com"},
      {"a label of 1000 code points is Punycode-encoded", Repeat("\xC3\xA9", 1000) + ".com",
       BeStrict::No, "xn--9c" + std::string(1000, 'a') + ".com"},
      {"ICU's bound: a longer label that needs Punycode fails", Repeat("\xC3\xA9", 1001),
       BeStrict::No, std::nullopt},
      {"no bound for ASCII labels", std::string(5000, 'a'), BeStrict::No, std::string(5000, 'a')},
      {"hyphens in places 3 and 4 are fine", "a--b\xC3\xA9.com", BeStrict::No, "xn--a--b-epa.com"},
  };
  for (const Case& row : cases) {
    // Comparing optionals covers both outcomes in one line: a failure equals nullopt and nothing
    // else.
    EXPECT_EQ(DomainToAscii(testing::ExactCopy(row.input).view(), row.be_strict), row.output)
        << row.why << ": " << row.input;
  }
}

// Comparing whole Host values checks the kind as well as the content, which serialized text cannot
// do. The IPv4 number has its first byte highest: 0x7F000001 is 127.0.0.1.
TEST(UrlHost, ParsedKinds) {
  EXPECT_EQ(Parse("127.0.0.1"), Host(Ipv4Address{0x7F000001}));
  EXPECT_EQ(Parse("[::1]"), Host(Ipv6Address{{0, 0, 0, 0, 0, 0, 0, 1}}));
  EXPECT_EQ(Parse("example.com"), Host(Domain{"example.com"}));
  EXPECT_EQ(Parse("Example", IsOpaque::Yes), Host(OpaqueHost{"Example"}));
  // The empty host is built directly here and must serialize to no text.
  EXPECT_EQ(SerializeHost(EmptyHost{}), "");
}

}  // namespace
}  // namespace vexmor::url
