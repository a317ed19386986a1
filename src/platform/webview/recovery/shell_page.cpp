#include "platform/webview/recovery/shell_page.h"

#include "core/settings.h"

namespace vexmor::platform {

void ShowShellPage(WebKitWebView* web_view, const std::string& html, const char* shown_uri,
                   std::string_view path) {
  const std::string base =
      std::string(LocalAssetScheme) + "://" + std::string(LocalAssetHost) + std::string(path);
  webkit_web_view_load_alternate_html(web_view, html.c_str(), shown_uri, base.c_str());
}

}  // namespace vexmor::platform
