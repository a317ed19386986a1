#include "core/download_destination.h"

namespace vexmor {
namespace {

// The last component that names a file, as a path library would give it:
// empty and "." components are skipped; a root or a final ".." names none.
std::string_view LastComponent(std::string_view path) {
  std::string_view last;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    if (!component.empty() && component != ".") last = component;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return last == ".." ? std::string_view() : last;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string joined(dir);
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

// "name.ext" -> "name (n).ext"; a leading dot does not start an extension.
std::string NumberedName(std::string_view name, unsigned n) {
  size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  std::string numbered(name.substr(0, dot));
  numbered += " (" + std::to_string(n) + ")";
  numbered += name.substr(dot);
  return numbered;
}

}  // namespace

std::string DownloadDestination(std::string_view proposed,
                                std::optional<std::string_view> downloads_dir,
                                const std::function<bool(const std::string&)>& file_exists) {
  if (!downloads_dir) return std::string(proposed);
  std::string_view name = LastComponent(proposed);
  if (name.empty()) name = "download";

  std::string destination = JoinPath(*downloads_dir, name);
  for (unsigned n = 1; file_exists(destination); ++n) {
    destination = JoinPath(*downloads_dir, NumberedName(name, n));
  }
  return destination;
}

}  // namespace vexmor
