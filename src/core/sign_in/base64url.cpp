#include "core/sign_in/base64url.h"

namespace vexmor {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string Base64UrlEncode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  size_t i = 0;
  // Whole groups: 3 bytes, 24 bits, 4 characters of 6 bits each.
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group =
        (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += Alphabet[(group >> 18) & 0x3f];
    out += Alphabet[(group >> 12) & 0x3f];
    out += Alphabet[(group >> 6) & 0x3f];
    out += Alphabet[group & 0x3f];
  }
  // The remainder: 1 byte gives 2 characters, 2 bytes give 3; no padding.
  const size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  uint32_t group = uint32_t{bytes[i]} << 16;
  if (rest == 2) group |= uint32_t{bytes[i + 1]} << 8;
  out += Alphabet[(group >> 18) & 0x3f];
  out += Alphabet[(group >> 12) & 0x3f];
  if (rest == 2) out += Alphabet[(group >> 6) & 0x3f];
  return out;
}

}  // namespace vexmor
