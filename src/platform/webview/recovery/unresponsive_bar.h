// A page that stops answering (a script in an endless loop): once the engine
// has reported its web process unresponsive for UnresponsiveOfferDelay, a bar
// above the page offers to wait or to reload. Reload ends that web process;
// platform/webview/recovery/web_process_recovery.h then loads the page afresh in a new
// one. Wait hides the bar and asks again after UnresponsiveOfferAgainDelay if
// the page still does not answer. The bar goes as soon as the page answers.
//
// The engine notices an unresponsive web process when it does not take the
// input it is sent (a key, a click) within about 3 s. A web process that waits
// for the answer to its page's question (a dialog, a permission prompt) takes
// no input either, yet it is waiting on the user
// (platform/webview/page/waiting_on_user.h): meanwhile there is no bar and no
// count, which starts afresh once the question is answered.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/webview/page/waiting_on_user.h"

namespace vexmor::platform {

void AttachUnresponsiveBar(WebKitWebView* web_view);

}  // namespace vexmor::platform
