/*
 * Applies the stored zoom level to a web view and, on each change, sets the new level and saves
 * it.
 */
#include "platform/webview/page/page_zoom.h"

#include "core/page/zoom_steps.h"

namespace vexmor::platform {

void ApplyKeptZoom(WebKitWebView* web_view, ShellPreferences& preferences) {
  if (preferences.values().zoom != DefaultZoom)
    webkit_web_view_set_zoom_level(web_view, preferences.values().zoom);
}

void ChangePageZoom(WebKitWebView* web_view, ShellPreferences& preferences, ZoomChange change) {
  const double now = webkit_web_view_get_zoom_level(web_view);
  const double next = change == ZoomChange::In    ? ZoomIn(now)
                      : change == ZoomChange::Out ? ZoomOut(now)
                                                  : DefaultZoom;
  // A reset at DefaultZoom, or a step that gives back the same level, ends here and writes no
  // preferences.
  if (next == now) return;
  webkit_web_view_set_zoom_level(web_view, next);
  preferences.values().zoom = next;
  preferences.Save();
}

}  // namespace vexmor::platform
