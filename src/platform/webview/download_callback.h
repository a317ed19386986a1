// The download callback: every download proceeds and is saved in the XDG
// download directory, in a file reserved for it alone, never over an existing
// one; a download that fails leaves no file under its name. The downloads bar
// below the page shows each one.
#pragma once

#include <webkit2/webkit2.h>

#include "core/open_external.h"
#include "platform/application.h"

namespace vexmor::platform {

void AttachDownloadCallback(WebKitWebContext* context, Application& app, Opener& opener);

// A main-frame response that the engine cannot show is downloaded; any other
// is left to the engine. Attached after the navigation callback.
void AttachUnshowableResponseDownloads(WebKitWebView* web_view);

}  // namespace vexmor::platform
