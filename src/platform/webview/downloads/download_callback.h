// The download callback: every download proceeds and is saved in the XDG
// download directory, in a file reserved for it alone, never over an existing
// one; the engine writes in a private folder of the download's own. A
// download that fails leaves no file under its name. The downloads bar below
// the page shows each one. A frame's download the frame rule refuses
// (core/downloads/frame_download.h) gets no file and no row; the bar says so once.
#pragma once

#include <webkit2/webkit2.h>

#include "core/open_external.h"
#include "platform/application.h"

namespace vexmor::platform {

void AttachDownloadCallback(WebKitWebContext* context, Application& app, Opener& opener);

// What the frame rule needs of `web_view`: the navigations the user started,
// and the web process's word of a link's download it refused. Attached
// before the navigation callback, which ends the emission of "decide-policy".
void AttachFrameDownloadRule(WebKitWebView* web_view);

// A main-frame response that the engine cannot show is downloaded; any other
// is left to the engine. Attached after the navigation callback.
void AttachUnshowableResponseDownloads(WebKitWebView* web_view);

}  // namespace vexmor::platform
