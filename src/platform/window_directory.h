// The application's windows, found by label. Used on the main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vexmor::platform {

struct WindowEntry {
  GtkWindow* window;
  WebKitWebView* web_view;  // the one web view filling the window
};

class WindowDirectory {
 public:
  void Add(std::string label, WindowEntry entry) { windows_.insert_or_assign(std::move(label), entry); }
  void Remove(std::string_view label);
  const WindowEntry* Find(std::string_view label) const;

 private:
  std::map<std::string, WindowEntry, std::less<>> windows_;
};

}  // namespace vexmor::platform
