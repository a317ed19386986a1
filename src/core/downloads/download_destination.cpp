#include "core/downloads/download_destination.h"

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

// `text` cut to at most `max` bytes, never inside a UTF-8 sequence.
std::string_view CutAtCharacter(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The widest UTF-8 character: a name keeps room for one before its extension.
constexpr std::size_t WidestCharacter = 4;

}  // namespace

std::string FitDownloadName(std::string_view name, std::string_view number) {
  std::size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  std::string_view stem = name.substr(0, dot);
  std::string_view extension = name.substr(dot);
  if (extension.size() + number.size() + WidestCharacter > MaxDownloadNameBytes) {
    stem = name;
    extension = {};
  }
  std::string fitted(CutAtCharacter(stem, MaxDownloadNameBytes - number.size() - extension.size()));
  fitted += number;
  fitted += extension;
  return fitted;
}

std::string DownloadDestination(std::string_view proposed,
                                std::optional<std::string_view> downloads_dir,
                                const std::function<bool(const std::string&)>& try_claim) {
  if (!downloads_dir) return std::string(proposed);
  std::string_view name = LastComponent(proposed);
  if (name.empty()) name = "download";

  std::string destination = JoinPath(*downloads_dir, FitDownloadName(name, ""));
  for (unsigned n = 1; try_claim(destination); ++n) {
    destination = JoinPath(*downloads_dir, FitDownloadName(name, " (" + std::to_string(n) + ")"));
  }
  return destination;
}

}  // namespace vexmor
