// The window's recovery from failures: the load error page, a new web
// process after a crash, the offer to reload a page that stopped answering;
// and the page's own dialogs and the sign-in dialog, during which the page
// waits on its user, which the last two watch.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/webview/page/script_dialogs.h"
#include "platform/webview/page/sign_in_dialog.h"
#include "platform/webview/recovery/load_error_page.h"
#include "platform/webview/recovery/unresponsive_bar.h"
#include "platform/webview/recovery/web_process_recovery.h"

namespace vexmor::platform {

inline void AttachRecovery(WebKitWebView* web_view, const url::Url& service_origin) {
  AttachScriptDialogs(web_view);
  AttachSignInDialog(web_view);
  AttachLoadErrorPage(web_view, service_origin);
  AttachWebProcessRecovery(web_view);
  AttachUnresponsiveBar(web_view);
}

}  // namespace vexmor::platform
