/*
 * Copies JSON text from left to right, putting an escaped U+FFFD where a surrogate escape has no
 * partner.
 */
#include "usv_json.h"

#include <cctype>

namespace vexmor::tools {

std::string ReplaceLoneSurrogates(const std::string& text) {
  auto escape_at = [&](size_t i) -> long {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    for (size_t k = i + 2; k < i + 6; ++k) {
      if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return -1;
    }
    return std::stol(text.substr(i + 2, 4), nullptr, 16);
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != 'u') {
      out.append(text, i, 2);
      ++i;
      continue;
    }
    long unit = escape_at(i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      long next = escape_at(i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(text, i, 12);
        i += 11;
      } else {
        out.append("\\uFFFD");
        i += 5;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out.append("\\uFFFD");
      i += 5;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace vexmor::tools
