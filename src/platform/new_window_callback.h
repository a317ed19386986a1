// The new-window callback: window.open, target "_blank" and modifier- or
// middle-clicked links go to the system's default handler; no window opens.
#pragma once

#include <webkit2/webkit2.h>

#include "core/open_external.h"

namespace vexmor::platform {

// `opener` must outlive the web view.
void AttachNewWindowCallback(WebKitWebView* web_view, Opener& opener);

}  // namespace vexmor::platform
