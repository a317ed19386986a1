// Shows one of the shell's own pages (core/recovery/shell_pages.h) in place of a page
// of the window, on the local asset origin.
#pragma once

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

namespace vexmor::platform {

// The page's document lies at vexmor://app.localhost`path`, so it runs with
// the local asset origin and never with the origin of the page it stands for,
// while the window's history keeps `shown_uri`: when called from load-failed,
// the failed load's own entry, so the page adds none; a reload of the view
// loads `shown_uri` again.
void ShowShellPage(WebKitWebView* web_view, const std::string& html, const char* shown_uri,
                   std::string_view path);

}  // namespace vexmor::platform
