/*
 * Turns a URL into bounded text for a log line: a data: URL is reduced to its type and length,
 * while any other is made valid UTF-8, then cut, then rid of control characters.
 */
#include "core/log_url.h"

#include <optional>

#include "core/data_url_type.h"
#include "url/utf8.h"

namespace vexmor {
namespace {

std::string LengthNote(std::size_t bytes) { return "…(" + std::to_string(bytes) + " bytes)"; }

// Where `text` may be cut at most `limit` bytes in: never inside a character.
std::size_t CharacterBoundary(std::string_view text, std::size_t limit) {
  while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
  return limit;
}

}  // namespace

std::string LoggedUrl(std::string_view url) {
  if (const std::optional<std::string> type = DataUrlType(url)) {
    return "data:" + *type + "," + LengthNote(url.size());
  }
  const std::string text = url::Utf8Sanitize(url);
  // CharacterBoundary reads text[limit], so the text must be longer than the limit; a three-byte
  // character at bytes 79 to 81 moves the cut back to 79.
  std::string logged = text.size() <= LoggedUrlMaxChars
                           ? text
                           : text.substr(0, CharacterBoundary(text, LoggedUrlMaxChars));
  for (char& c : logged)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (logged.size() < text.size()) logged += LengthNote(url.size());
  return logged;
}

}  // namespace vexmor
