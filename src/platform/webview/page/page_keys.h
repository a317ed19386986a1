// The shell's keys and mouse actions on the page: reload, history, zoom,
// find, print, closing the window and full screen (core/page/key_action.h), the
// mouse's back and forward buttons and Ctrl+wheel zoom.
//
// The page has the first word: the web view hands every input event to the
// page first, and the events the page did not consume (no preventDefault)
// come back to GTK a second time, where they pass on from the web view to
// its window. Only those reach the handlers here, which are connected after
// the window's and the web view's own. The mouse's back and forward buttons
// are the exception: the engine gives them to no page, so the shell takes
// them first; and Alt+Left and Alt+Right, which the engine keeps for its own
// commands, are reported by a script of the shell's after the page's
// listeners when the page did not prevent them.
//
// A key pressed with Ctrl or Alt on a layout whose letters are not Latin is
// given to the page, and read here, as the US layout's key in its place
// (core/page/shortcut_keysym.h).
#pragma once

#include <webkit2/webkit2.h>

#include "platform/webview/page/find_bar.h"
#include "platform/webview/preferences/shell_preferences.h"

namespace vexmor::platform {

// `preferences` and `find_bar` must outlive the window.
void AttachPageKeys(GtkWindow* window, WebKitWebView* web_view, ShellPreferences& preferences,
                    FindBar& find_bar);

}  // namespace vexmor::platform
