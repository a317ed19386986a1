/*
 * Judges the corrections in two passes: the first collects the scripts of those longer than one
 * letter, the second holds each single letter against that set. The order of the corrections
 * therefore does not affect which are offered. A word's script is taken from its first code point.
 */
#include "core/page/spelling_corrections.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace vexmor {
namespace {

enum class Script { Latin, Greek, Cyrillic, Other };

// The first code point of UTF-8 `text`, and how many code points it has.
struct Decoded {
  char32_t first = 0;
  std::size_t length = 0;
};

Decoded Decode(std::string_view text) {
  Decoded decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xc0) == 0x80) continue;  // a continuation byte
    if (decoded.length++ > 0) continue;
    if (byte < 0x80) {
      decoded.first = byte;
    } else {
      const int extra = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : 1;
      // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for two, three or four bytes.
      // For 0xD0 0xB9 that is 0x10, shifted by six and joined with 0x39, giving U+0439.
      char32_t code_point = byte & (0x3f >> extra);
      for (int k = 1; k <= extra && i + k < text.size(); ++k)
        code_point = (code_point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
      decoded.first = code_point;
    }
  }
  return decoded;
}

Script ScriptOf(char32_t code_point) {
  // Digits and ASCII punctuation fall in this range too, so they count as Latin.
  if (code_point < 0x250) return Script::Latin;
  if (code_point >= 0x370 && code_point < 0x400) return Script::Greek;
  if (code_point >= 0x400 && code_point < 0x530) return Script::Cyrillic;
  return Script::Other;
}

}  // namespace

std::vector<bool> OfferedCorrections(const std::vector<std::string>& corrections) {
  std::set<Script> longer;
  for (const auto& correction : corrections) {
    const Decoded decoded = Decode(correction);
    if (decoded.length > 1) longer.insert(ScriptOf(decoded.first));
  }
  std::vector<bool> offered;
  for (const auto& correction : corrections) {
    const Decoded decoded = Decode(correction);
    // The result has one entry per correction, at the same index. For "W" and "мир" the set holds
    // Cyrillic, so "W" is false and "мир" true.
    offered.push_back(decoded.length > 1 || longer.empty() ||
                      longer.contains(ScriptOf(decoded.first)));
  }
  return offered;
}

}  // namespace vexmor
