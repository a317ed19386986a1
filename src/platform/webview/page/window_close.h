// Closing the window asks the page first. Every close the user asks for
// reaches the window as a delete event: the window manager's close button,
// Alt+F4 and its window menu, and the shell's Ctrl+W and Ctrl+Q
// (gtk_window_close). The first is held back while the page runs its
// beforeunload (webkit_web_view_try_close): a page that lets it go closes the
// window at once; one that objects gets the shell's leave question, worded
// for closing, where «Остаться» keeps everything and «Закрыть» closes. A page
// that does not answer within WindowCloseAnswerTimeout (a stopped or hung
// web process) does not keep the window: it closes then, unless a dialog is
// showing, whose answer the close waits for. The engine itself lets a page
// that has not begun its answer within 50 ms go without asking it.
//
// An orderly end of the application (SIGTERM, SIGINT, SIGHUP) closes without
// asking.
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

namespace vexmor::platform {

// Attached after the page's dialogs (AttachRecovery) and before the
// application's facilities see the window: its handler then runs ahead of
// theirs, so the window state is saved once, by the close that goes through.
// `ending` tells whether the application is ending in order.
void AttachWindowClose(GtkWindow* window, WebKitWebView* web_view, std::function<bool()> ending);

}  // namespace vexmor::platform
