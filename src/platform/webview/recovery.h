// The window's recovery from failures: the load error page, a new web
// process after a crash, the offer to reload a page that stopped answering.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/webview/load_error_page.h"
#include "platform/webview/unresponsive_bar.h"
#include "platform/webview/web_process_recovery.h"

namespace vexmor::platform {

inline void AttachRecovery(WebKitWebView* web_view, const url::Url& service_origin) {
  AttachLoadErrorPage(web_view, service_origin);
  AttachWebProcessRecovery(web_view);
  AttachUnresponsiveBar(web_view);
}

}  // namespace vexmor::platform
