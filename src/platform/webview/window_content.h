// The main window's content: the web view filling it, with room for the
// shell's own bars (find, downloads, prompts) above and below it and an
// overlay over it. Each feature adds its widgets to the area it needs.
//
// The page's permission prompts lie above every other bar, each new one below
// those before it: no bar that appears while a prompt is shown moves the
// prompt under the pointer.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vexmor::platform {

// Builds the content around `web_view`; the result goes into the window.
GtkWidget* MakeWindowContent(WebKitWebView* web_view);

// The areas of the content built around `web_view`: vertical boxes above and
// below the page, the prompts' box above the others, and the overlay that
// holds the page itself.
GtkBox* PromptBars(WebKitWebView* web_view);
GtkBox* TopBars(WebKitWebView* web_view);
GtkBox* BottomBars(WebKitWebView* web_view);
GtkOverlay* PageOverlay(WebKitWebView* web_view);

}  // namespace vexmor::platform
