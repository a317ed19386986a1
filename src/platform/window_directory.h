// The application's windows, found by label. Used on the main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>

namespace vexmor::platform {

// Loads a URI in a window's web view.
using LoadUri = void (*)(GtkWidget* web_view, const char* uri);

struct WindowEntry {
  GtkWindow* window;
  GtkWidget* web_view;  // the one web view filling the window
  LoadUri load_uri;
};

class WindowDirectory {
 public:
  void Add(std::string label, WindowEntry entry) {
    windows_.insert_or_assign(std::move(label), entry);
  }
  void Remove(std::string_view label);
  const WindowEntry* Find(std::string_view label) const;
  std::vector<GtkWindow*> Windows() const;

 private:
  std::map<std::string, WindowEntry, std::less<>> windows_;
};

}  // namespace vexmor::platform
