// Percent-encode sets, percent-encoding and -decoding, and UTF-8 repair.
#include <gtest/gtest.h>

#include <string>

#include "exact_copy.h"
#include "url/percent_encoding.h"
#include "url/utf8.h"

namespace vexmor::url {
namespace {

using vexmor::testing::ExactCopy;

// The sets are not a simple chain. The backtick is in fragment but not in query, the hash the
// other way round, and the apostrophe is in special-query yet missing from path, userinfo and
// component. Tables or shortcuts that assume each set contains the one before it would break these
// rows.
TEST(UrlPercentEncoding, EncodeSetMembership) {
  // Each row: a code point, and for each set (in enum order) whether it is in it.
  struct Case {
    char32_t code_point;
    const char* why;
    // These flags stand in the same order as sets and expected below.
    bool c0, fragment, query, special_query, path, userinfo, component, form;
  };
  // The argument is a code point, not a byte: 0xE9 stands for U+00E9 as a whole, whatever its
  // UTF-8 bytes are.
  const Case cases[] = {
      {0x1F, "C0 control: in every set", true, true, true, true, true, true, true, true},
      {0x7F, "DEL: in every set", true, true, true, true, true, true, true, true},
      {0xE9, "above U+007E: in every set", true, true, true, true, true, true, true, true},
      {' ', "space", false, true, true, true, true, true, true, true},
      {'`', "backtick: fragment and path, not query", false, true, false, false, true, true, true,
       true},
      {'#', "hash: query and wider", false, false, true, true, true, true, true, true},
      {'\'', "apostrophe: special-query and form only", false, false, false, true, false, false,
       false, true},
      {'?', "question mark: path and wider", false, false, false, false, true, true, true, true},
      {'^', "caret: path and wider", false, false, false, false, true, true, true, true},
      {'{', "brace: path and wider", false, false, false, false, true, true, true, true},
      {'/', "slash: userinfo and wider", false, false, false, false, false, true, true, true},
      {'|', "bar: userinfo and wider", false, false, false, false, false, true, true, true},
      {'%', "percent: component and wider", false, false, false, false, false, false, true, true},
      {'+', "plus: component and wider", false, false, false, false, false, false, true, true},
      {'~', "tilde: form only", false, false, false, false, false, false, false, true},
      {'!', "exclamation mark: form only", false, false, false, false, false, false, false, true},
      {'*', "asterisk: in no set", false, false, false, false, false, false, false, false},
      {'a', "letter: in no set", false, false, false, false, false, false, false, false},
  };
  // Matched with expected by index, so both lists must keep the same order; a swap would test one
  // set against another's flags.
  const EncodeSet sets[] = {EncodeSet::C0Control,    EncodeSet::Fragment,      EncodeSet::Query,
                            EncodeSet::SpecialQuery, EncodeSet::Path,          EncodeSet::Userinfo,
                            EncodeSet::Component,    EncodeSet::FormUrlencoded};
  for (const Case& row : cases) {
    const bool expected[] = {row.c0,   row.fragment, row.query,     row.special_query,
                             row.path, row.userinfo, row.component, row.form};
    // The bound is the length of both arrays. A new set needs a flag in Case, an entry in each
    // array and a larger bound, or it goes untested.
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(InEncodeSet(row.code_point, sets[i]), expected[i]) << row.why << ", set " << i;
    }
  }
}

// Membership is decided per code point but the output is written per byte, so U+2020 gives three
// escapes, %E2%80%A0.
TEST(UrlPercentEncoding, Encode) {
  struct Case {
    const char* why;
    std::string input;
    EncodeSet set;
    // Affects how a space is written, not a plus: "a b+c" becomes "a+b%2Bc". The real plus has to
    // be escaped there, or a form parser would read it back as a space.
    SpaceAsPlus space_as_plus;
    std::string output;
  };
  // The NUL row passes its length to std::string, because construction from a plain literal would
  // stop at the NUL and test just "a".
  const Case cases[] = {
      {"every byte of a multi-byte code point, upper-case hex", "\xE2\x80\xA0",
       EncodeSet::C0Control, SpaceAsPlus::No, "%E2%80%A0"},
      {"NUL is encoded, not a terminator", std::string("a\0b", 3), EncodeSet::C0Control,
       SpaceAsPlus::No, "a%00b"},
      {"space as plus", "a b+c", EncodeSet::FormUrlencoded, SpaceAsPlus::Yes, "a+b%2Bc"},
      {"space without plus", "a b", EncodeSet::FormUrlencoded, SpaceAsPlus::No, "a%20b"},
      {"form keeps *-._", "*-._", EncodeSet::FormUrlencoded, SpaceAsPlus::Yes, "*-._"},
      {"component encodes reserved characters", "a/b?c=d&e", EncodeSet::Component, SpaceAsPlus::No,
       "a%2Fb%3Fc%3Dd%26e"},
  };
  for (const Case& row : cases) {
    // A named copy keeps the viewed bytes alive through the comparison below.
    const ExactCopy input(row.input);
    EXPECT_EQ(PercentEncode(input.view(), row.set, row.space_as_plus), row.output) << row.why;
  }
}

// Decoding is one pass from left to right. In "%2541" the escape %25 gives a percent sign, and the
// "41" after it is plain text, so the result is "%41" and not "A". An escape needs two hex digits
// within the input; "a%4" ends too early and is copied unchanged.
TEST(UrlPercentEncoding, Decode) {
  struct Case {
    const char* why;
    std::string input;
    std::string output;
  };
  // The output is bytes, not necessarily valid UTF-8, as %FF shows. A plus is left alone, since
  // reading it as a space belongs to form parsing.
  const Case cases[] = {
      {"upper and lower case hex", "%41%6a", "Aj"},
      {"decodes to any byte", "%00%FF", std::string("\0\xFF", 2)},
      {"a lone percent stays", "100%", "100%"},
      {"one hex digit at the end stays", "a%4", "a%4"},
      {"non-hex digits stay", "%zz%4g", "%zz%4g"},
      {"decoded percent is not decoded again", "%2541", "%41"},
      {"plus stays plus", "a+b", "a+b"},
  };
  for (const Case& row : cases) {
    const ExactCopy input(row.input);
    EXPECT_EQ(PercentDecode(input.view()), row.output) << row.why;
  }
}

// The number of replacements depends on how far a sequence was still valid. F0 9F 98 is a proper
// beginning that was cut short, so it gets one U+FFFD. In E0 80 AF the second byte is already
// impossible after E0, so E0 is replaced alone and each leftover continuation byte gets its own.
// The surrogate and the value above U+10FFFF fail at the second byte in the same way.
TEST(UrlPercentEncoding, Utf8Sanitize) {
  struct Case {
    const char* why;
    std::string input;
    std::string output;
  };
  // A std::string rather than a literal, so that + concatenates in the rows below.
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"valid text is kept", "a\xC3\xA9\xE2\x80\xA0\xF0\x9F\x98\x80",
       "a\xC3\xA9\xE2\x80\xA0\xF0\x9F\x98\x80"},
      {"a lone continuation byte",
       "a\x80"
       "b",
       "a" + fffd + "b"},
      {"overlong two-byte form: both bytes replaced", "\xC0\xAF", fffd + fffd},
      {"overlong three-byte form", "\xE0\x80\xAF", fffd + fffd + fffd},
      {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"truncated sequence at the end: one replacement", "a\xE2\x80", "a" + fffd},
      {"truncated sequence before ASCII",
       "\xF0\x9F\x98"
       "a",
       fffd + "a"},
      {"invalid lead byte", "\xFF", fffd},
  };
  for (const Case& row : cases) {
    const ExactCopy input(row.input);
    EXPECT_EQ(Utf8Sanitize(input.view()), row.output) << row.why;
  }
}

}  // namespace
}  // namespace vexmor::url
