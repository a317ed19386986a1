// The MIME type a data: URL names for its content, read from the URL alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexmor {

// `type/subtype` in lower case: a valid MIME type (its parameters left out)
// of at most MimeTypeMaxChars; nullopt for anything else.
std::optional<std::string> EssentialMimeType(std::string_view type);
inline constexpr std::size_t MimeTypeMaxChars = 100;

// For a data: URL (scheme in any case), the type before its first comma, as
// the Fetch standard's data: URL processor reads it ("text/plain" when none
// is given); nullopt for another URL, a data: URL without a comma, or a type
// that is not valid.
std::optional<std::string> DataUrlType(std::string_view url);

}  // namespace vexmor
