/*
 * Passes page notifications on to the desktop and brings the user's click back to the page.
 * OnShowNotification sends a desktop notification whose id and action target both carry the
 * engine's numeric id, and keeps the page's object in a map under that id. A click arrives as an
 * application action with the same number, so OnActivated can find the object again; a close goes
 * through Forget, which undoes what showing set up. All handlers share one PageNotifications
 * record. Past answers reach the engine separately, when its context asks for initial permissions.
 */
#include "platform/webview/page/page_notifications.h"

#include <map>
#include <string>

namespace vexmor::platform {
namespace {

// The application's action that an activated notification calls, with the
// page notification's id.
constexpr char ActionName[] = "page-notification";

struct PageNotifications {
  GApplication* application;
  std::unique_ptr<ApplicationHandle> app;
  ShellPreferences* preferences;
  std::map<guint64, WebKitNotification*> shown;  // references of ours
};

std::string NotificationId(guint64 id) { return "page-" + std::to_string(id); }

// An unknown id is a no-op, so callers need not check first. The handler is disconnected before
// our reference is dropped, while the object is still sure to exist, and the map entry goes last
// because the iterator is read until then.
void Forget(PageNotifications& notifications, guint64 id) {
  auto shown = notifications.shown.find(id);
  if (shown == notifications.shown.end()) return;
  g_application_withdraw_notification(notifications.application, NotificationId(id).c_str());
  g_signal_handlers_disconnect_by_data(shown->second, &notifications);
  g_object_unref(shown->second);
  notifications.shown.erase(shown);
}

void OnClosed(WebKitNotification* notification, gpointer data) {
  Forget(*static_cast<PageNotifications*>(data), webkit_notification_get_id(notification));
}

gboolean OnShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer data) {
  auto& notifications = *static_cast<PageNotifications*>(data);
  const guint64 id = webkit_notification_get_id(notification);
  // An id shown again replaces its old entry. Without this, emplace below would keep the old
  // object, and the reference just taken on the new one would never be released.
  Forget(notifications, id);
  GNotification* desktop = g_notification_new(webkit_notification_get_title(notification));
  if (const char* body = webkit_notification_get_body(notification); body && *body)
    g_notification_set_body(desktop, body);
  // The target type "t" is an unsigned 64-bit integer and must match the parameter type the action
  // is created with. The "app." prefix makes GIO look the action up on the application, so id 7
  // comes back to OnActivated as the number 7.
  g_notification_set_default_action_and_target(desktop, (std::string("app.") + ActionName).c_str(),
                                               "t", id);
  g_application_send_notification(notifications.application, NotificationId(id).c_str(), desktop);
  g_object_unref(desktop);
  notifications.shown.emplace(id, WEBKIT_NOTIFICATION(g_object_ref(notification)));
  g_signal_connect(notification, "closed", G_CALLBACK(OnClosed), &notifications);
  // TRUE tells the engine that the notification is handled, so it shows none of its own.
  return TRUE;
}

void OnActivated(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto& notifications = *static_cast<PageNotifications*>(data);
  auto shown = notifications.shown.find(g_variant_get_uint64(parameter));
  // The page may have closed the notification already. The click is then not reported, but the
  // window still comes to the front.
  if (shown != notifications.shown.end()) webkit_notification_clicked(shown->second);
  FocusMainWindow(*notifications.app);
}

// Origins without an answer for notifications go into neither list. The caller owns the list and
// its origins.
GList* OriginsAnswered(const ShellPreferences& preferences, PermissionAnswer wanted) {
  GList* origins = nullptr;
  for (const auto& [origin, kinds] : preferences.values().permissions) {
    auto answer = kinds.find(PermissionKind::Notifications);
    if (answer == kinds.end() || answer->second != wanted) continue;
    origins = g_list_prepend(origins, webkit_security_origin_new_for_uri(origin.c_str()));
  }
  return origins;
}

void OnInitialisePermissions(WebKitWebContext* context, gpointer data) {
  auto& preferences = *static_cast<PageNotifications*>(data)->preferences;
  GList* allowed = OriginsAnswered(preferences, PermissionAnswer::Allow);
  GList* denied = OriginsAnswered(preferences, PermissionAnswer::Deny);
  webkit_web_context_initialize_notification_permissions(context, allowed, denied);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

}  // namespace

void AttachPageNotifications(WebKitWebView* web_view, GApplication* application,
                             std::unique_ptr<ApplicationHandle> app,
                             ShellPreferences& preferences) {
  // Lives as long as the process: the application's action refers to it.
  auto* notifications = new PageNotifications{application, std::move(app), &preferences, {}};
  GSimpleAction* action = g_simple_action_new(ActionName, G_VARIANT_TYPE_UINT64);
  g_signal_connect(action, "activate", G_CALLBACK(OnActivated), notifications);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
  g_object_unref(action);
  g_signal_connect(web_view, "show-notification", G_CALLBACK(OnShowNotification), notifications);
  g_signal_connect(webkit_web_view_get_context(web_view), "initialize-notification-permissions",
                   G_CALLBACK(OnInitialisePermissions), notifications);
}

}  // namespace vexmor::platform
