/*
 * Answers the web view's create signal by handing the requested URL to OpenExternal and giving the
 * engine no widget. A URL that does not parse is dropped, so nothing opens for it.
 */
#include "platform/new_window_callback.h"

#include "url/url.h"

namespace vexmor::platform {
namespace {

GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (auto requested = url::Url::Parse(uri ? uri : "")) {
    OpenExternal(*requested, *static_cast<Opener*>(data));
  }
  return nullptr;  // the engine opens no window
}

}  // namespace

void AttachNewWindowCallback(WebKitWebView* web_view, Opener& opener) {
  g_signal_connect(web_view, "create", G_CALLBACK(OnCreate), &opener);
}

}  // namespace vexmor::platform
