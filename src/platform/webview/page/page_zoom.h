// The page zoom: the level kept in the shell's preferences is applied when
// the window is built, and every change is kept for the next start.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/webview/preferences/shell_preferences.h"

namespace vexmor::platform {

enum class ZoomChange { In, Out, Reset };

void ApplyKeptZoom(WebKitWebView* web_view, ShellPreferences& preferences);

// One step in or out (core/page/zoom_steps.h), or back to 100%; kept at once.
void ChangePageZoom(WebKitWebView* web_view, ShellPreferences& preferences, ZoomChange change);

}  // namespace vexmor::platform
