// Permission requests of pages (notifications, clipboard reading,
// geolocation, camera, microphone, screen sharing), decided by
// DecidePermission (core/page/permission_answer.h) for the origin of the page the
// window shows. A request on a service page that the user has not answered
// yet is shown as a bar above the page (above the shell's other bars too)
// naming the host and what it wants; the answer is kept in the shell's
// preferences. While a prompt is open the page waits on its user
// (platform/webview/page/waiting_on_user.h), so that a web process waiting
// for the answer is not taken for one that stopped answering. A request that is still
// open when the page goes away is denied. Other kinds keep the engine's
// answer (denied).
//
// Frames ask only where their page allowed them (the engine's permissions
// policy); the engine does not say which frame asks, so the page's origin
// stands for them.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/webview/preferences/shell_preferences.h"
#include "url/url.h"

namespace vexmor::platform {

// `preferences` must outlive the web view.
void AttachPermissionPrompt(WebKitWebView* web_view, url::Url service_origin,
                            ShellPreferences& preferences);

}  // namespace vexmor::platform
