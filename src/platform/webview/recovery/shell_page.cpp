/*
 * Loads the given HTML as alternate content for shown_uri, with the local asset URL made from path
 * as its base.
 */
#include "platform/webview/recovery/shell_page.h"

#include "core/assets/local_asset_origin.h"

namespace vexmor::platform {

void ShowShellPage(WebKitWebView* web_view, const std::string& html, const char* shown_uri,
                   std::string_view path) {
  webkit_web_view_load_alternate_html(web_view, html.c_str(), shown_uri,
                                      LocalAssetUrl(path).c_str());
}

}  // namespace vexmor::platform
