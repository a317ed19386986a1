// The new-window callback: window.open (with or without a click), target
// "_blank" and Ctrl-, Shift- or middle-clicked links go to the system's
// default handler, a sign-in start to a desktop sign-in; no window opens.
// Beyond the rate limit of unprompted opens they are dropped. A new window
// without an address is a hidden one until it goes somewhere
// (platform/webview/navigation/blank_windows.h).
#pragma once

#include <webkit2/webkit2.h>

#include "platform/webview/navigation/hand_over.h"

namespace vexmor::platform {

// `hand_over` must outlive the web view.
void AttachNewWindowCallback(WebKitWebView* web_view, HandOver& hand_over);

// Whether a navigation is a link click that asks for a new window: with Ctrl
// or Shift held, or with the middle button. The engine leaves those to the
// embedder as ordinary navigations.
bool AsksForNewWindow(WebKitNavigationAction* action);

// What a new-window request does, by route 1.
void OpenNewWindowRequest(WebKitNavigationAction* action, HandOver& hand_over);

}  // namespace vexmor::platform
