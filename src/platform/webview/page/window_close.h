// Closing the window asks the page first. Every close the user asks for
// reaches the window as a delete event: the window manager's close button,
// Alt+F4 and its window menu, and the shell's Ctrl+W and Ctrl+Q
// (gtk_window_close). The first is held back while the page is asked as
// leaving it asks: a navigation of its main frame to WindowCloseAskPath on the
// local asset origin, started by a script of the shell's own, runs the page's
// beforeunload however long the page takes. Its response, which comes only
// once the page let it go, closes the window and is never shown. A page that
// objects gets the shell's leave question, worded for closing, where
// «Остаться» cancels the navigation and keeps the page, its address and its
// history, and «Закрыть» closes. A page with nothing to lose closes at once,
// and so does a window with no page to ask. A page that does not answer within
// WindowCloseAnswerTimeout (a stopped or hung web process) does not keep the
// window: it closes then, unless a dialog is showing, whose answer the close
// waits for.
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
