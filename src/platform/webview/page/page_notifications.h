// Notifications of pages as desktop notifications (GNotification, on the
// session bus), sent in the application's name. Activating one tells the
// page (its notification's click event) and brings the window to the front
// with the keys in the page. A notification the page closes, or that goes
// with its page, is withdrawn.
//
// The engine is told at start which origins the user allowed or denied
// notifications before, so Notification.permission says so at once.
#pragma once

#include <memory>

#include <webkit2/webkit2.h>

#include "core/window_requests.h"
#include "platform/webview/preferences/shell_preferences.h"

namespace vexmor::platform {

// `preferences` must outlive the web view.
void AttachPageNotifications(WebKitWebView* web_view, GApplication* application,
                             std::unique_ptr<ApplicationHandle> app, ShellPreferences& preferences);

}  // namespace vexmor::platform
