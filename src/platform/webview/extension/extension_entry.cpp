// The web process extension's entry: every main-frame request is judged by
// the navigation routes before it leaves. A refused one is rewritten to a URI
// no one serves, so its provisional load fails and the page stays as it
// was; the window is told, and hands the URL to the browser.
#include <optional>
#include <string>

#include <webkit2/webkit-web-extension.h>

#include "core/fatal.h"
#include "core/navigation/navigation_route.h"
#include "core/settings.h"
#include "platform/webview/extension/frame_actions.h"
#include "url/url.h"

namespace vexmor::extension {
namespace {

// The service origin, from the window; set once at initialisation.
std::optional<url::Url> service_origin;

bool Same(const char* a, const char* b) { return a && b && g_strcmp0(a, b) == 0; }

// The page's URI is its main frame's provisional one while a load starts: the
// main frame's own document request has that URI, and a redirect of it comes
// from that URI. Frames' and subresources' requests do not.
//
// After a refusal the page's URI stays at the refused URL while the page
// shows what it showed. A later request for exactly that URL (the page trying
// it again) then counts as the main frame's and is refused again: nothing
// reaches a browser-bound host, at the price of a frame of that one URL.
bool IsMainFrameDocument(WebKitWebPage* page, const char* uri, WebKitURIResponse* redirected) {
  const char* page_uri = webkit_web_page_get_uri(page);
  return redirected ? Same(page_uri, webkit_uri_response_get_uri(redirected)) : Same(page_uri, uri);
}

void TellWindow(WebKitWebPage* page, const std::string& uri) {
  const std::string name(NavigationRefusedMessage);
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new(name.c_str(), g_variant_new_string(uri.c_str())), nullptr,
      nullptr, nullptr);
}

void Refuse(WebKitURIRequest* request) {
  webkit_uri_request_set_uri(request, std::string(RefusedNavigationUri).c_str());
}

gboolean OnSendRequest(WebKitWebPage* page, WebKitURIRequest* request,
                       WebKitURIResponse* redirected, gpointer) {
  const char* raw = webkit_uri_request_get_uri(request);
  const std::string uri = raw ? raw : "";
  if (!IsMainFrameDocument(page, uri.c_str(), redirected)) return FALSE;
  const auto requested = url::Url::Parse(uri);
  if (!requested) {
    // A URL the shell cannot parse cannot be shown to be the service's own.
    g_debug("main frame %s: not a URL, refused", uri.c_str());
    Refuse(request);
    return FALSE;
  }
  const NavigationRouting routing =
      RouteNavigation(*requested, *service_origin, NavigationFrame::Main, NavigationTrigger::Other);
  g_debug("main frame %s%s: %s", redirected ? "redirect to " : "", uri.c_str(),
          RoutingText(routing).c_str());
  if (routing.route == NavigationRoute::Load) return FALSE;
  Refuse(request);
  TellWindow(page, uri);
  return FALSE;
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "send-request", G_CALLBACK(OnSendRequest), nullptr);
  WatchFrameActions(page);
}

}  // namespace
}  // namespace vexmor::extension

// The window passes the service origin's serialisation as the user data.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* user_data) {
  using namespace vexmor;
  auto* data = const_cast<GVariant*>(user_data);
  if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE_STRING))
    Fatal("web process extension: no service origin given");
  extension::service_origin = url::Url::Parse(g_variant_get_string(data, nullptr));
  if (!extension::service_origin) Fatal("web process extension: the service origin is no URL");
  extension::WatchFrameActionsIn(extension);
  g_signal_connect(extension, "page-created", G_CALLBACK(extension::OnPageCreated), nullptr);
}
