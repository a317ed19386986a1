// The card the shell draws over the page for a question that waits on the
// user (the page's own dialogs, a sign-in): a shade over the whole page that
// takes its clicks, scrolls and keys, and the card in its middle.
#pragma once

#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vexmor::platform {

// The card: a vertical box to fill with labels, fields and the buttons.
GtkWidget* MakeDialogCard();

// A label of the card: plain text (never markup), wrapped, a long one cut
// with an ellipsis; `title` in bold.
GtkWidget* MakeDialogLabel(std::string_view text, bool title);

// The row of the card's buttons, at its end.
GtkWidget* MakeDialogButtons();

// Puts `card` in a new shade over the page of `web_view`, shown. Escape calls
// `cancel(data)`; the keys that move the focus between the card's controls
// and press the focused one go on to the window, whose own bindings do that;
// every other key the card's fields do not take stops at the shade, so none
// reaches the window's own keys (a reload, find, zoom) meanwhile. Destroying
// the shade takes the card away.
using DialogCancel = void (*)(gpointer data);
GtkWidget* ShowOverPage(WebKitWebView* web_view, GtkWidget* card, DialogCancel cancel,
                        gpointer data);

}  // namespace vexmor::platform
