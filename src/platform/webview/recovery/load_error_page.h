// The load error page: a main-frame load of a page the window keeps
// (core/recovery/load_failure.h) that fails for want of a connection, an answer or a
// secure connection shows the shell's own page in its place, saying what
// failed, and tries the page again by itself (platform/webview/recovery/load_retry.h)
// until it loads. A failed try leaves the page as it is; a TLS failure never
// offers a way past the certificate.
//
// Connected beside the navigation callback's own load-failed handler, which
// hands the loads the policy sends to the browser over; each leaves the
// other's loads alone.
#pragma once

#include <webkit2/webkit2.h>

#include "url/url.h"

namespace vexmor::platform {

void AttachLoadErrorPage(WebKitWebView* web_view, url::Url service_origin);

}  // namespace vexmor::platform
