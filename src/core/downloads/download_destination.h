// Where a download is saved.
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vexmor {

// The engine writes a download to "<name>.wkdownload" beside its destination
// and may keep a "~" backup of that file: a name leaves room for both.
inline constexpr std::string_view EnginePartialSuffix = ".wkdownload~";
inline constexpr std::size_t MaxDownloadNameBytes = NAME_MAX - EnginePartialSuffix.size();

// `name` with `number` (" (1)", or empty) before its extension, cut to
// MaxDownloadNameBytes at a UTF-8 character boundary. The extension (from the
// last dot, not a leading one) is kept whole unless it would leave no room
// for a character of the name before it; then the whole name is cut at its end.
std::string FitDownloadName(std::string_view name, std::string_view number);

// The destination of a download that the web view proposes to save at
// `proposed`: the Downloads folder joined with the proposed path's last
// component ("download" when the path ends in a root or a ".."), fitted by
// FitDownloadName, or `proposed` unchanged when there is no Downloads folder.
// A taken name is never used: "report.pdf" becomes "report (1).pdf", then
// "report (2).pdf". `try_claim` is asked for each name in turn; it claims the
// name when it is free (creates the file, moves a file there), so no one can
// take it between the question and its use, and is true when the name was
// taken, which moves on to the next number.
std::string DownloadDestination(std::string_view proposed,
                                std::optional<std::string_view> downloads_dir,
                                const std::function<bool(const std::string&)>& try_claim);

}  // namespace vexmor
