// Code point classes of the URL Standard and of Infra, over single bytes of
// UTF-8 text. Every class is ASCII-only, so a byte >= 0x80 (part of a
// multi-byte sequence) belongs to none of them.
// https://infra.spec.whatwg.org/#code-points
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vexmor::url {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiUpperAlpha(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLowerAlpha(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiAlpha(char c) { return IsAsciiUpperAlpha(c) || IsAsciiLowerAlpha(c); }
constexpr bool IsAsciiAlphanumeric(char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }
constexpr bool IsAsciiHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr char AsciiLower(char c) { return IsAsciiUpperAlpha(c) ? static_cast<char>(c + 0x20) : c; }

// https://infra.spec.whatwg.org/#c0-control-or-space
constexpr bool IsC0ControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }
// https://infra.spec.whatwg.org/#ascii-tab-or-newline
constexpr bool IsAsciiTabOrNewline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

constexpr int HexValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Byte classes for the checks made on every byte of a host.
namespace byte_class {
constexpr uint8_t ForbiddenHost = 1;    // https://url.spec.whatwg.org/#forbidden-host-code-point
constexpr uint8_t ForbiddenDomain = 2;  // https://url.spec.whatwg.org/#forbidden-domain-code-point

constexpr std::array<uint8_t, 256> Build() {
  std::array<uint8_t, 256> t{};
  // Forbidden host code points: NUL, TAB, LF, CR, space, #, /, :, <, >, ?,
  // @, [, \, ], ^, |. Each is also a forbidden domain code point.
  for (char c :
       {'\0', '\t', '\n', '\r', ' ', '#', '/', ':', '<', '>', '?', '@', '[', '\\', ']', '^', '|'}) {
    t[static_cast<uint8_t>(c)] = ForbiddenHost | ForbiddenDomain;
  }
  // Forbidden domain code points add the C0 controls, % and DEL.
  for (int c = 0; c < 0x20; ++c) t[c] |= ForbiddenDomain;
  t['%'] |= ForbiddenDomain;
  t[0x7F] |= ForbiddenDomain;
  return t;
}
inline constexpr std::array<uint8_t, 256> Table = Build();
}  // namespace byte_class

constexpr bool IsForbiddenHostCodePoint(char c) {
  return (byte_class::Table[static_cast<uint8_t>(c)] & byte_class::ForbiddenHost) != 0;
}

constexpr bool IsForbiddenDomainCodePoint(char c) {
  return (byte_class::Table[static_cast<uint8_t>(c)] & byte_class::ForbiddenDomain) != 0;
}

// Whether every byte is below 0x80; eight bytes are looked at per step.
inline bool IsAsciiString(std::string_view s) {
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    high |= word;
  }
  for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
  return (high & 0x8080808080808080u) == 0;
}

}  // namespace vexmor::url
