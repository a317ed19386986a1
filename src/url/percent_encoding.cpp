#include "percent_encoding.h"

#include <array>
#include <cstdint>

#include "code_points.h"

namespace vexmor::url {
namespace {

// One bit per encode set; each set includes the ones above it where the
// standard defines it so.
constexpr uint8_t Bit(EncodeSet set) {
  return static_cast<uint8_t>(1u << static_cast<unsigned>(set));
}

constexpr uint8_t C0 = Bit(EncodeSet::C0Control);
constexpr uint8_t Fragment = Bit(EncodeSet::Fragment);
constexpr uint8_t Query = Bit(EncodeSet::Query);
constexpr uint8_t SpecialQuery = Bit(EncodeSet::SpecialQuery);
constexpr uint8_t Path = Bit(EncodeSet::Path);
constexpr uint8_t Userinfo = Bit(EncodeSet::Userinfo);
constexpr uint8_t Component = Bit(EncodeSet::Component);
constexpr uint8_t Form = Bit(EncodeSet::FormUrlencoded);

// Sets that contain each other, from the widest down.
constexpr uint8_t FormAndUp = Form;
constexpr uint8_t ComponentAndUp = FormAndUp | Component;
constexpr uint8_t UserinfoAndUp = ComponentAndUp | Userinfo;
constexpr uint8_t PathAndUp = UserinfoAndUp | Path;
constexpr uint8_t QueryAndUp = PathAndUp | Query | SpecialQuery;
constexpr uint8_t All = QueryAndUp | Fragment | C0;

constexpr std::array<uint8_t, 256> BuildTable() {
  std::array<uint8_t, 256> t{};
  // Bytes of code points above U+007E are in every set.
  for (int c = 0x80; c < 0x100; ++c) t[c] = All;
  // C0 controls and DEL are in every set.
  for (int c = 0; c < 0x20; ++c) t[c] = All;
  t[0x7F] = All;
  // The fragment set: C0 control set and space, ", <, >, `.
  for (char c : {' ', '"', '<', '>', '`'}) t[static_cast<uint8_t>(c)] |= Fragment;
  // The query set: C0 control set and space, ", #, <, >; the special-query
  // set adds '. Every wider set starts from the query set.
  for (char c : {' ', '"', '#', '<', '>'}) t[static_cast<uint8_t>(c)] |= QueryAndUp;
  t['\''] |= SpecialQuery;
  // The path set: query set and ?, ^, `, {, }.
  for (char c : {'?', '^', '`', '{', '}'}) t[static_cast<uint8_t>(c)] |= PathAndUp;
  // The userinfo set: path set and /, :, ;, =, @, [ to ^, |.
  for (char c : {'/', ':', ';', '=', '@', '[', '\\', ']', '^', '|'})
    t[static_cast<uint8_t>(c)] |= UserinfoAndUp;
  // The component set: userinfo set and $ to &, +, ",".
  for (char c : {'$', '%', '&', '+', ','}) t[static_cast<uint8_t>(c)] |= ComponentAndUp;
  // The application/x-www-form-urlencoded set: component set and !, ' to ), ~.
  for (char c : {'!', '\'', '(', ')', '~'}) t[static_cast<uint8_t>(c)] |= FormAndUp;
  return t;
}

constexpr std::array<uint8_t, 256> Table = BuildTable();

constexpr char HexUpper[] = "0123456789ABCDEF";

}  // namespace

bool InEncodeSet(char32_t code_point, EncodeSet set) {
  return code_point >= 0x80 || (Table[code_point] & Bit(set)) != 0;
}

// https://url.spec.whatwg.org/#string-percent-encode-after-encoding
// NOTE: with UTF-8 every byte of a non-ASCII code point is >= 0x80 and in
// every set, so encoding byte by byte equals encoding code point by code point.
void PercentEncodeAppend(std::string& out, std::string_view input, EncodeSet set,
                         SpaceAsPlus space_as_plus) {
  // Bytes that stay as they are are copied in runs.
  const uint8_t mask = Bit(set);
  const bool plus = space_as_plus == SpaceAsPlus::Yes;
  size_t run = 0;
  for (size_t i = 0; i < input.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if ((Table[byte] & mask) == 0 && (byte != 0x20 || !plus)) continue;
    out.append(input.data() + run, i - run);
    run = i + 1;
    if (plus && byte == 0x20) {
      // 1. If spaceAsPlus is true and byte is 0x20 (SP), append U+002B (+).
      out.push_back('+');
    } else {
      // 2. Otherwise, if isomorph is in percentEncodeSet, percent-encode byte.
      const char escape[3] = {'%', HexUpper[byte >> 4], HexUpper[byte & 0xF]};
      out.append(escape, 3);
    }
  }
  // 3. Otherwise (for all others), append the byte as it is.
  out.append(input.data() + run, input.size() - run);
}

std::string PercentEncode(std::string_view input, EncodeSet set, SpaceAsPlus space_as_plus) {
  std::string out;
  out.reserve(input.size());
  PercentEncodeAppend(out, input, set, space_as_plus);
  return out;
}

// https://url.spec.whatwg.org/#percent-decode
std::string PercentDecode(std::string_view input) {
  // 1. Let output be an empty byte sequence.
  std::string output;
  output.reserve(input.size());
  // 2. For each byte byte in input:
  for (size_t i = 0; i < input.size(); ++i) {
    char byte = input[i];
    // 1. If byte is not 0x25 (%), append byte to output.
    // 2. Otherwise, if byte is % and the next two bytes are not both ASCII
    //    hex digits, append byte to output.
    if (byte != '%' || i + 2 >= input.size() || !IsAsciiHexDigit(input[i + 1]) ||
        !IsAsciiHexDigit(input[i + 2])) {
      output.push_back(byte);
      continue;
    }
    // 3. Otherwise append the byte the two hex digits stand for and skip them.
    output.push_back(static_cast<char>(HexValue(input[i + 1]) * 16 + HexValue(input[i + 2])));
    i += 2;
  }
  return output;
}

}  // namespace vexmor::url
