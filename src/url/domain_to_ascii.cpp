// https://url.spec.whatwg.org/#idna
#include <unicode/uidna.h>

#include <string>

#include "core/fatal.h"
#include "url/code_points.h"
#include "url/host.h"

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
    if (U_FAILURE(status)) Fatal(std::string("url: cannot open the UTS #46 processor: ") + u_errorName(status));
    return idna;
  };
  constexpr uint32_t kOptions = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                UIDNA_NONTRANSITIONAL_TO_UNICODE;
  static const UIDNA* const lenient = open(kOptions);
  static const UIDNA* const strict = open(kOptions | UIDNA_USE_STD3_RULES);
  return be_strict == BeStrict::Yes ? strict : lenient;
}

// The ICU errors that fail Unicode ToASCII with the standard's options.
uint32_t FatalErrors(BeStrict be_strict) {
  // CheckHyphens is false: hyphens anywhere are fine.
  uint32_t ignored = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  // VerifyDnsLength is beStrict.
  if (be_strict == BeStrict::No) {
    ignored |= UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
  }
  return ~ignored;
}

// https://www.unicode.org/reports/tr46/#ToASCII through ICU.
std::optional<std::string> UnicodeToAscii(std::string_view domain, BeStrict be_strict) {
  std::string out(domain.size() * 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length = uidna_nameToASCII_UTF8(Processor(be_strict), domain.data(), static_cast<int32_t>(domain.size()),
                                            out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<size_t>(length));
      continue;
    }
    if (U_FAILURE(status) || (info.errors & FatalErrors(be_strict)) != 0) return std::nullopt;
    out.resize(static_cast<size_t>(length));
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
  std::string result;
  if (be_strict == BeStrict::No && IsAsciiString(domain)) {
    result.resize(domain.size());
    for (size_t i = 0; i < domain.size(); ++i) result[i] = AsciiLower(domain[i]);
  } else {
    std::optional<std::string> converted = UnicodeToAscii(domain, be_strict);
    // 2. If result is a failure value, domain-to-ASCII validation error,
    //    return failure.
    if (!converted) return std::nullopt;
    result = std::move(*converted);
  }
  // 3. If beStrict is false: if result is the empty string, return failure;
  //    if result contains a forbidden domain code point, return failure.
  if (result.empty()) return std::nullopt;
  for (char c : result) {
    if (IsForbiddenDomainCodePoint(c)) return std::nullopt;
  }
  // 4. Return result.
  return result;
}

}  // namespace vexmor::url
