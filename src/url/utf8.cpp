#include "utf8.h"

#include "percent_encoding.h"

namespace vexmor::url {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at `i`, or the number of bytes
// the Encoding Standard's decoder consumes before it emits U+FFFD (then
// `valid` is false). The bounds for the second byte exclude overlong forms,
// surrogates and code points above U+10FFFF.
size_t SequenceAt(std::string_view bytes, size_t i, bool& valid) {
  auto lead = static_cast<unsigned char>(bytes[i]);
  valid = true;
  if (lead < 0x80) return 1;
  int needed = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    valid = false;
    return 1;
  }
  // A byte that does not fit ends the sequence; it is looked at again as a
  // new lead byte.
  size_t j = i + 1;
  for (int seen = 0; seen < needed; ++seen, ++j) {
    if (j >= bytes.size()) {
      valid = false;
      return j - i;
    }
    auto byte = static_cast<unsigned char>(bytes[j]);
    if (byte < lower || byte > upper) {
      valid = false;
      return j - i;
    }
    lower = 0x80;
    upper = 0xBF;
  }
  return j - i;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    bool valid = false;
    i += SequenceAt(bytes, i, valid);
    if (!valid) return false;
  }
  return true;
}

// https://encoding.spec.whatwg.org/#utf-8-decode-without-bom, each error
// replaced by U+FFFD, encoded back to UTF-8.
std::string Utf8Sanitize(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    bool valid = false;
    size_t length = SequenceAt(bytes, i, valid);
    if (valid) {
      out.append(bytes.substr(i, length));
    } else {
      out.append(Replacement);
    }
    i += length;
  }
  return out;
}

}  // namespace vexmor::url
