#include "form_urlencoded.h"

#include "percent_encoding.h"
#include "utf8.h"

namespace vexmor::url {
namespace {

// Replaces 0x2B (+) with 0x20 (SP), percent-decodes, and decodes as UTF-8
// without BOM (errors become U+FFFD).
std::string DecodeFormComponent(std::string_view bytes) {
  std::string replaced(bytes);
  for (char& c : replaced) {
    if (c == '+') c = ' ';
  }
  return Utf8Sanitize(PercentDecode(replaced));
}

// Encodes a name or value as UTF-8 (ill-formed bytes count as U+FFFD).
void AppendEncoded(std::string& output, std::string_view text) {
  if (IsValidUtf8(text)) {
    PercentEncodeAppend(output, text, EncodeSet::FormUrlencoded, SpaceAsPlus::Yes);
  } else {
    PercentEncodeAppend(output, Utf8Sanitize(text), EncodeSet::FormUrlencoded, SpaceAsPlus::Yes);
  }
}

}  // namespace

QueryPairs ParseFormUrlencoded(std::string_view input) {
  // 1. Let sequences be the result of splitting input on 0x26 (&).
  // 2. Let output be an initially empty list of name-value tuples.
  QueryPairs output;
  size_t start = 0;
  while (start <= input.size()) {
    size_t amp = input.find('&', start);
    if (amp == std::string_view::npos) amp = input.size();
    std::string_view bytes = input.substr(start, amp - start);
    start = amp + 1;
    // 3. For each byte sequence bytes in sequences:
    // 1. If bytes is the empty byte sequence, then continue.
    if (bytes.empty()) continue;
    // 2. If bytes contains a 0x3D (=), then let name be the bytes from the
    //    start of bytes up to but excluding its first 0x3D (=), and let
    //    value be the bytes, if any, after the first 0x3D (=) up to the end.
    // 3. Otherwise, let name have the value of bytes and let value be the
    //    empty byte sequence.
    size_t equals = bytes.find('=');
    std::string_view name = bytes.substr(0, equals);
    std::string_view value =
        equals == std::string_view::npos ? std::string_view() : bytes.substr(equals + 1);
    // 4-6. Replace any 0x2B (+) in name and value with 0x20 (SP), and decode
    //      both; append (nameString, valueString) to output.
    output.emplace_back(DecodeFormComponent(name), DecodeFormComponent(value));
  }
  // 4. Return output.
  return output;
}

std::string SerializeFormUrlencoded(const QueryPairs& pairs) {
  // 2. Let output be the empty string.
  std::string output;
  // 3. For each tuple of tuples:
  bool first = true;
  for (const auto& [name, value] : pairs) {
    // 4. If this is not the first pair, append U+0026 (&) to output.
    if (!first) output.push_back('&');
    first = false;
    // 1-3. Percent-encode name and value after encoding, with the
    //      application/x-www-form-urlencoded set and spaceAsPlus true, and
    //      append name, "=", value.
    AppendEncoded(output, name);
    output.push_back('=');
    AppendEncoded(output, value);
  }
  // 4. Return output.
  return output;
}

}  // namespace vexmor::url
