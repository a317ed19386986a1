/*
 * Ties a desktop notification to a window request: activating the notification triggers an
 * application action, and that action focuses the main window. The two halves meet only through
 * ActionName, so AddShowDownloadsAction has to have run on the same application for the
 * notification's default action to find its target.
 */
#include "platform/downloads/download_notification.h"

#include <string>

#include "core/ui_texts.h"

namespace vexmor::platform {
namespace {

constexpr char ActionName[] = "show-downloads";
constexpr char NotificationId[] = "download-finished";

void OnShowDownloads(GSimpleAction*, GVariant*, gpointer app_handle) {
  FocusMainWindow(*static_cast<ApplicationHandle*>(app_handle));
}

void DeleteHandle(gpointer app_handle, GClosure*) {
  delete static_cast<ApplicationHandle*>(app_handle);
}

}  // namespace

void AddShowDownloadsAction(GApplication* app, std::unique_ptr<ApplicationHandle> app_handle) {
  GSimpleAction* action = g_simple_action_new(ActionName, nullptr);
  // The signal connection takes over the released handle; DeleteHandle frees it when the
  // connection goes, at the latest when the action is finalized.
  g_signal_connect_data(action, "activate", G_CALLBACK(OnShowDownloads), app_handle.release(),
                        DeleteHandle, GConnectFlags{});
  g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
  g_object_unref(action);
}

void NotifyDownloadFinished(GApplication* app, std::string_view name) {
  GNotification* notification =
      g_notification_new(std::string(texts::DownloadNotificationTitle).c_str());
  g_notification_set_body(notification, std::string(name).c_str());
  g_notification_set_default_action(notification, (std::string("app.") + ActionName).c_str());
  g_application_send_notification(app, NotificationId, notification);
  g_object_unref(notification);
}

}  // namespace vexmor::platform
