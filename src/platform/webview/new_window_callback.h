// The new-window callback: window.open, target "_blank" and Ctrl-, Shift- or
// middle-clicked links go to the system's default handler; no window opens.
#pragma once

#include <webkit2/webkit2.h>

#include "core/open_external.h"

namespace vexmor::platform {

// `opener` must outlive the web view.
void AttachNewWindowCallback(WebKitWebView* web_view, Opener& opener);

// Whether a navigation is a link click that asks for a new window: with Ctrl
// or Shift held, or with the middle button. The engine leaves those to the
// embedder as ordinary navigations.
bool AsksForNewWindow(WebKitNavigationAction* action);

// What a new-window request does: the URL goes to OpenExternal.
void OpenNewWindowRequest(WebKitNavigationAction* action, Opener& opener);

}  // namespace vexmor::platform
