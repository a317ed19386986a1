// https://url.spec.whatwg.org/#idna
#include <unicode/uidna.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "code_points.h"
#include "host.h"

namespace vexmor::url {
namespace {

// UTS #46 processors with the standard's options: CheckBidi, CheckJoiners,
// nontransitional processing, and UseSTD3ASCIIRules as beStrict. ICU always
// checks hyphens and DNS lengths; those errors are filtered out below where
// the standard turns the checks off. A processor is immutable once opened and
// may be used from any thread.
const UIDNA* Processor(BeStrict be_strict) {
  auto open = [](uint32_t options) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(options, &status);
    // Without ICU's data no host can be parsed; the URL layer stands below the
    // shell's fatal path, so it reports and aborts by itself.
    if (U_FAILURE(status)) {
      std::fprintf(stderr, "url: cannot open the UTS #46 processor: %s\n", u_errorName(status));
      std::abort();
    }
    return idna;
  };
  constexpr uint32_t Options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                               UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
  static const UIDNA* const lenient = open(Options);
  static const UIDNA* const strict = open(Options | UIDNA_USE_STD3_RULES);
  return be_strict == BeStrict::Yes ? strict : lenient;
}

// The ICU errors that fail Unicode ToASCII with the standard's options.
uint32_t FatalErrors(BeStrict be_strict) {
  // CheckHyphens is false: hyphens anywhere are fine.
  uint32_t ignored =
      UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  // VerifyDnsLength is beStrict.
  if (be_strict == BeStrict::No) {
    ignored |=
        UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
  }
  return ~ignored;
}

// UTS #46 for Unicode 16.0 changed the mapping-table status of a few
// characters that Unicode 15.0, the data ICU 72 carries, disallows: they are
// now mapped or ignored. Step 1 of the processing maps code point by code
// point before anything else, so applying these rows first and letting ICU do
// the rest gives the newer result. A decoded "xn--" label is untouched: there
// the characters are invalid under both versions. The rows are ranges
// [first, last]; `to` is the mapping of `first` (the others follow it one by
// one), or 0 for "ignored".
struct Remap {
  char32_t first;
  char32_t last;
  char32_t to;
};
constexpr Remap Unicode16Remaps[] = {
    {0x04C0, 0x04C0, 0x04CF},     // CYRILLIC LETTER PALOCHKA
    {0x10A0, 0x10C5, 0x2D00},     // GEORGIAN CAPITAL LETTER AN..HOE
    {0x10C7, 0x10C7, 0x2D27},     // GEORGIAN CAPITAL LETTER YN
    {0x10CD, 0x10CD, 0x2D2D},     // GEORGIAN CAPITAL LETTER AEN
    {0x115F, 0x1160, 0},          // HANGUL CHOSEONG FILLER, JUNGSEONG FILLER
    {0x17B4, 0x17B5, 0},          // KHMER VOWEL INHERENT AQ, AA
    {0x180E, 0x180E, 0},          // MONGOLIAN VOWEL SEPARATOR
    {0x1E9E, 0x1E9E, 0x00DF},     // LATIN CAPITAL LETTER SHARP S
    {0x206A, 0x206F, 0},          // deprecated format characters
    {0x2132, 0x2132, 0x214E},     // TURNED CAPITAL F
    {0x2183, 0x2183, 0x2184},     // ROMAN NUMERAL REVERSED ONE HUNDRED
    {0x3164, 0x3164, 0},          // HANGUL FILLER
    {0xFFA0, 0xFFA0, 0},          // HALFWIDTH HANGUL FILLER
    {0x1D173, 0x1D17A, 0},        // MUSICAL SYMBOL BEGIN BEAM..END PHRASE
    {0x2F868, 0x2F868, 0x36FC},   // CJK COMPATIBILITY IDEOGRAPH-2F868
    {0x2F874, 0x2F874, 0x5F53},   // CJK COMPATIBILITY IDEOGRAPH-2F874
    {0x2F91F, 0x2F91F, 0x243AB},  // CJK COMPATIBILITY IDEOGRAPH-2F91F
    {0x2F95F, 0x2F95F, 0x7AEE},   // CJK COMPATIBILITY IDEOGRAPH-2F95F
    {0x2F9BF, 0x2F9BF, 0x45D7},   // CJK COMPATIBILITY IDEOGRAPH-2F9BF
};

const Remap* FindRemap(char32_t cp) {
  for (const Remap& row : Unicode16Remaps) {
    if (cp >= row.first && cp <= row.last) return &row;
  }
  return nullptr;
}

// Applies Unicode16Remaps to well-formed UTF-8 text; returns false (and
// leaves `out` alone) when nothing in it needs remapping.
bool ApplyUnicode16Remaps(std::string_view text, std::string& out) {
  bool changed = false;
  std::u32string code_points;
  for (int32_t i = 0, length = static_cast<int32_t>(text.size()); i < length;) {
    UChar32 cp;
    U8_NEXT(text.data(), i, length, cp);
    if (cp < 0) cp = 0xFFFD;
    if (const Remap* row = FindRemap(static_cast<char32_t>(cp))) {
      changed = true;
      if (row->to != 0) code_points.push_back(row->to + (static_cast<char32_t>(cp) - row->first));
    } else {
      code_points.push_back(static_cast<char32_t>(cp));
    }
  }
  if (!changed) return false;
  out.clear();
  for (char32_t cp : code_points) {
    char buffer[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buffer, n, cp);
    out.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// https://www.unicode.org/reports/tr46/#Validity_Criteria, criterion 3 with
// CheckHyphens false (UTS #46 for Unicode 15.1 on): "the label must not begin
// with 'xn--'". ICU 72 predates it; only a decoded Punycode label can break
// it, so the ToASCII result is decoded and its labels looked at.
bool DecodesToXnLabel(std::string_view ascii) {
  std::string unicode(ascii.size() * 4 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  int32_t length = uidna_nameToUnicodeUTF8(Processor(BeStrict::No), ascii.data(),
                                           static_cast<int32_t>(ascii.size()), unicode.data(),
                                           static_cast<int32_t>(unicode.size()), &info, &status);
  if (U_FAILURE(status)) return true;  // cannot be checked: treat as failing
  unicode.resize(static_cast<size_t>(length));
  for (size_t start = 0; start <= unicode.size();) {
    size_t dot = unicode.find('.', start);
    if (dot == std::string::npos) dot = unicode.size();
    if (unicode.compare(start, 4, "xn--") == 0 && dot - start >= 4) return true;
    start = dot + 1;
  }
  return false;
}

// https://www.unicode.org/reports/tr46/#ToASCII through ICU.
// NOTE: ICU refuses to Punycode-encode or -decode a label of more than 1000
// code points (U_INPUT_TOO_LONG_ERROR), as the algorithm takes quadratic
// time; such a domain fails here though the standard sets no bound.
std::optional<std::string> UnicodeToAscii(std::string_view domain, BeStrict be_strict) {
  std::string remapped;
  if (ApplyUnicode16Remaps(domain, remapped)) domain = remapped;
  std::string out(domain.size() * 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length = uidna_nameToASCII_UTF8(Processor(be_strict), domain.data(),
                                            static_cast<int32_t>(domain.size()), out.data(),
                                            static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<size_t>(length));
      continue;
    }
    if (U_FAILURE(status) || (info.errors & FatalErrors(be_strict)) != 0) return std::nullopt;
    out.resize(static_cast<size_t>(length));
    // A label with hyphens in its third and fourth places may be a Punycode
    // label that decodes to one starting with "xn--", which CheckHyphens=false
    // forbids instead.
    if ((info.errors & UIDNA_ERROR_HYPHEN_3_4) != 0 && DecodesToXnLabel(out)) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DomainToAscii(std::string_view domain, BeStrict be_strict) {
  // 1. Let result be the result of running Unicode ToASCII with domain_name
  //    set to domain, CheckHyphens set to false, CheckBidi set to true,
  //    CheckJoiners set to true, UseSTD3ASCIIRules set to beStrict,
  //    Transitional_Processing set to false, VerifyDnsLength set to beStrict
  //    and IgnoreInvalidPunycode set to false.
  // NOTE: when beStrict is false and domain is ASCII, the result is domain
  // ASCII-lowercased: the standard's test data keeps ASCII domains, "xn--"
  // labels included, as they are (e.g. "xn--a", "xn--1ug.example" and
  // "https://xn--/"), and lower-casing is all ToASCII does to other ASCII
  // labels. It also keeps ICU off the common path.
  if (be_strict == BeStrict::No && IsAsciiString(domain)) {
    // Lower-cased, with the checks of step 3 made on the way.
    if (domain.empty()) return std::nullopt;
    std::string result(domain.size(), '\0');
    for (size_t i = 0; i < domain.size(); ++i) {
      if (IsForbiddenDomainCodePoint(domain[i])) return std::nullopt;
      result[i] = AsciiLower(domain[i]);
    }
    return result;
  }
  std::optional<std::string> result = UnicodeToAscii(domain, be_strict);
  // 2. If result is a failure value, domain-to-ASCII validation error,
  //    return failure.
  if (!result) return std::nullopt;
  // 3. If beStrict is false: if result is the empty string, return failure;
  //    if result contains a forbidden domain code point, return failure.
  if (result->empty()) return std::nullopt;
  for (char c : *result) {
    if (IsForbiddenDomainCodePoint(c)) return std::nullopt;
  }
  // 4. Return result.
  return result;
}

}  // namespace vexmor::url
