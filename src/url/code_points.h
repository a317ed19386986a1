// Code point classes of the URL Standard and of Infra, over single bytes of
// UTF-8 text. Every class is ASCII-only, so a byte >= 0x80 (part of a
// multi-byte sequence) belongs to none of them.
// https://infra.spec.whatwg.org/#code-points
#pragma once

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
constexpr bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
constexpr char AsciiLower(char c) { return IsAsciiUpperAlpha(c) ? static_cast<char>(c + 0x20) : c; }

// https://infra.spec.whatwg.org/#c0-control-or-space
constexpr bool IsC0ControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }
// https://infra.spec.whatwg.org/#c0-control
constexpr bool IsC0Control(char c) { return static_cast<unsigned char>(c) <= 0x1F; }
// https://infra.spec.whatwg.org/#ascii-tab-or-newline
constexpr bool IsAsciiTabOrNewline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

constexpr int HexValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// https://url.spec.whatwg.org/#forbidden-host-code-point
constexpr bool IsForbiddenHostCodePoint(char c) {
  switch (c) {
    case '\0': case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

// https://url.spec.whatwg.org/#forbidden-domain-code-point
constexpr bool IsForbiddenDomainCodePoint(char c) {
  return IsForbiddenHostCodePoint(c) || IsC0Control(c) || c == '%' || c == '\x7F';
}

constexpr bool IsAsciiString(std::string_view s) {
  for (char c : s) {
    if (!IsAscii(c)) return false;
  }
  return true;
}

}  // namespace vexmor::url
