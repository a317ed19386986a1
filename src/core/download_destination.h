// Where a download is saved.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vexmor {

// The destination of a download that the web view proposes to save at
// `proposed`: the Downloads folder joined with the proposed path's last
// component ("download" when the path ends in a root or a ".."), or `proposed`
// unchanged when there is no Downloads folder. An existing file is never
// overwritten: "report.pdf" becomes "report (1).pdf", then "report (2).pdf".
std::string DownloadDestination(std::string_view proposed,
                                std::optional<std::string_view> downloads_dir,
                                const std::function<bool(const std::string&)>& file_exists);

}  // namespace vexmor
