/*
 * Looks up, removes and lists windows kept in a map sorted by label; removing an unknown label
 * does nothing.
 */
#include "platform/window_directory.h"

namespace vexmor::platform {

void WindowDirectory::Remove(std::string_view label) {
  if (auto it = windows_.find(label); it != windows_.end()) windows_.erase(it);
}

// The pointer refers into the map and holds until that label is removed.
const WindowEntry* WindowDirectory::Find(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : &it->second;
}

std::vector<GtkWindow*> WindowDirectory::Windows() const {
  std::vector<GtkWindow*> windows;
  for (const auto& [label, entry] : windows_) windows.push_back(entry.window);
  return windows;
}

}  // namespace vexmor::platform
