/*
 * Works on views of the caller's text until a type has passed. DataUrlType narrows the URL to what
 * stands between the scheme and the first comma; EssentialMimeType narrows that to what precedes
 * the first semicolon, checks both halves and makes the lower-case copy. Letters are compared as
 * ASCII ranges, so the locale has no effect.
 */
#include "core/data_url_type.h"

namespace vexmor {
namespace {

constexpr std::string_view DataScheme = "data:";

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!IsTokenChar(c)) return false;
  return true;
}

bool IsAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsAsciiWhitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiWhitespace(text.back())) text.remove_suffix(1);
  return text;
}

// `prefix` must be in lower case itself, since only `text` is folded.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> EssentialMimeType(std::string_view type) {
  type = Trimmed(type.substr(0, type.find(';')));
  const std::size_t slash = type.find('/');
  if (type.size() > MimeTypeMaxChars || slash == std::string_view::npos) return std::nullopt;
  // A slash is no token character, so "a/b/c" fails here, as do "/b" and "a/" with their empty
  // half.
  if (!IsToken(type.substr(0, slash)) || !IsToken(type.substr(slash + 1))) return std::nullopt;
  std::string lower(type);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::optional<std::string> DataUrlType(std::string_view url) {
  url = Trimmed(url);
  if (!StartsWithIgnoringCase(url, DataScheme)) return std::nullopt;
  url.remove_prefix(DataScheme.size());
  const std::size_t comma = url.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view header = url.substr(0, comma);
  // Parameters alone count as no type: "data:;base64,AA" gives "text/plain", while "data:x,AA"
  // names a type without a slash and gives nullopt.
  if (Trimmed(header.substr(0, header.find(';'))).empty()) return std::string("text/plain");
  return EssentialMimeType(header);
}

}  // namespace vexmor
