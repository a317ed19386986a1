// URLs as the debug log carries them. A page can put anything in a URL (a
// whole document saved as a data: URL, a long query), so the log never holds
// more of one than its scheme and a bounded prefix.
#pragma once

#include <string>
#include <string_view>

namespace vexmor {

inline constexpr std::size_t LoggedUrlMaxChars = 80;

// `url` as it is: at most LoggedUrlMaxChars bytes of it (cut at a character's
// boundary), a longer one followed by "…" and its whole length; a data: URL
// as "data:<type>,…" and its length, never its content. Control characters
// are written as "?", so a line of the log stays one line.
std::string LoggedUrl(std::string_view url);

}  // namespace vexmor
