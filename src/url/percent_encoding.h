// Percent-encoding and -decoding, and the URL Standard's encode sets.
// https://url.spec.whatwg.org/#percent-encoded-bytes
#pragma once

#include <string>
#include <string_view>

namespace vexmor::url {

enum class EncodeSet {
  C0Control,     // https://url.spec.whatwg.org/#c0-control-percent-encode-set
  Fragment,      // https://url.spec.whatwg.org/#fragment-percent-encode-set
  Query,         // https://url.spec.whatwg.org/#query-percent-encode-set
  SpecialQuery,  // https://url.spec.whatwg.org/#special-query-percent-encode-set
  Path,          // https://url.spec.whatwg.org/#path-percent-encode-set
  Userinfo,      // https://url.spec.whatwg.org/#userinfo-percent-encode-set
  Component,     // https://url.spec.whatwg.org/#component-percent-encode-set
  FormUrlencoded,  // https://url.spec.whatwg.org/#application-x-www-form-urlencoded-percent-encode-set
};

enum class SpaceAsPlus { No, Yes };

// Whether the code point belongs to the set.
bool InEncodeSet(char32_t code_point, EncodeSet set);

// https://url.spec.whatwg.org/#string-percent-encode-after-encoding (UTF-8):
// appends `input`, a UTF-8 string, to `out` with every byte of a code point in
// `set` percent-encoded.
void PercentEncodeAppend(std::string& out, std::string_view input, EncodeSet set,
                         SpaceAsPlus space_as_plus = SpaceAsPlus::No);
std::string PercentEncode(std::string_view input, EncodeSet set,
                          SpaceAsPlus space_as_plus = SpaceAsPlus::No);

// https://url.spec.whatwg.org/#percent-decode: bytes in, bytes out.
std::string PercentDecode(std::string_view input);

}  // namespace vexmor::url
