// The bar above the page for a link the system could not open (no handler
// for it, or one that failed to start): it says so, shows the link
// selectable and copies it on request, so it can be opened in any browser by
// hand. A desktop sign-in completes that way too: its listener waits for the
// browser's return whichever browser brings it. The next page the window
// commits takes the bar away.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/opener.h"

namespace vexmor::platform {

// Becomes `opener`'s failure listener, for as long as `web_view` lives.
void AttachOpenFailedBar(WebKitWebView* web_view, OpenerFacility& opener);

}  // namespace vexmor::platform
