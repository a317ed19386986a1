/*
 * Answers WebKit's "create" signal and carries out new-window requests. A blank address gets a
 * widget from BlankWindows; any other is parsed, routed by RouteNavigation and acted on by the
 * HandOver, and the null returned then tells WebKit that no view was made.
 */
#include "platform/webview/navigation/new_window_callback.h"

#include "core/log_url.h"
#include "core/navigation/blank_window.h"
#include "platform/webview/navigation/blank_windows.h"
#include "url/url.h"

namespace vexmor::platform {
namespace {

constexpr guint MiddleButton = 2;

struct NewWindowCallback {
  HandOver* hand_over;
  BlankWindows blank;
};

// A window without an address is given to the page, hidden, until it goes
// somewhere; any other opens nothing here.
GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto& callback = *static_cast<NewWindowCallback*>(data);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (IsBlankAddress(uri ? uri : "")) return callback.blank.Open();
  OpenNewWindowRequest(action, *callback.hand_over);
  return nullptr;
}

void DeleteCallback(gpointer data, GClosure*) { delete static_cast<NewWindowCallback*>(data); }

}  // namespace

bool AsksForNewWindow(WebKitNavigationAction* action) {
  // The type is tested first, so a form submission or a scripted navigation with Ctrl held does
  // not count.
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
    return false;
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  return (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0 ||
         webkit_navigation_action_get_mouse_button(action) == MiddleButton;
}

void OpenNewWindowRequest(WebKitNavigationAction* action, HandOver& hand_over) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  auto requested = url::Url::Parse(uri ? uri : "");
  // An address that does not parse is dropped here, before it is logged or routed.
  if (!requested) return;
  const NavigationRouting routing =
      RouteNavigation(*requested, hand_over.service_origin(), NavigationFrame::Unknown,
                      NavigationTrigger::NewWindow);
  g_debug("new window %s: %s", LoggedUrl(uri).c_str(), RoutingText(routing).c_str());
  hand_over.ActUnprompted(routing.route, *requested);
}

void AttachNewWindowCallback(WebKitWebView* web_view, HandOver& hand_over) {
  // The connection owns the struct: GLib runs DeleteCallback when the handler goes, with the view
  // at the latest. `hand_over` is only pointed to.
  g_signal_connect_data(web_view, "create", G_CALLBACK(OnCreate),
                        new NewWindowCallback{&hand_over, BlankWindows(web_view, hand_over)},
                        DeleteCallback, GConnectFlags{});
}

}  // namespace vexmor::platform
