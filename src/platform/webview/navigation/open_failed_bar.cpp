#include "platform/webview/navigation/open_failed_bar.h"

#include <memory>
#include <string>

#include "core/ui_texts.h"
#include "platform/webview/window_content.h"

namespace vexmor::platform {
namespace {

enum Response { Copy = 1, Close };

constexpr int LinkLines = 4;

struct OpenFailedBar {
  WebKitWebView* web_view = nullptr;  // null once the view is gone
  GtkWidget* bar = nullptr;
  GtkWidget* link = nullptr;
  std::string uri;
};

void OnResponse(GtkInfoBar* bar, gint response, gpointer data) {
  auto& state = *static_cast<OpenFailedBar*>(data);
  if (response == Copy) {
    gtk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(bar), GDK_SELECTION_CLIPBOARD),
                           state.uri.c_str(), -1);
    return;
  }
  gtk_widget_hide(GTK_WIDGET(bar));
  gtk_widget_grab_focus(GTK_WIDGET(state.web_view));
}

void MakeBar(OpenFailedBar& state) {
  state.bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(state.bar), GTK_MESSAGE_WARNING);
  GtkWidget* lines = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
  GtkWidget* says = gtk_label_new(std::string(texts::OpenFailed).c_str());
  gtk_label_set_xalign(GTK_LABEL(says), 0);
  state.link = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(state.link), 0);
  gtk_label_set_selectable(GTK_LABEL(state.link), TRUE);
  // A sign-in address is long: it wraps anywhere rather than widen the
  // window, over a few lines at most, the rest elided (the copy button
  // copies it whole), so no address makes the bar grow the window.
  gtk_label_set_line_wrap(GTK_LABEL(state.link), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(state.link), PANGO_WRAP_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(state.link), 80);
  gtk_label_set_ellipsize(GTK_LABEL(state.link), PANGO_ELLIPSIZE_END);
  gtk_label_set_lines(GTK_LABEL(state.link), LinkLines);
  gtk_box_pack_start(GTK_BOX(lines), says, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(lines), state.link, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(state.bar))), lines);
  gtk_info_bar_add_button(GTK_INFO_BAR(state.bar), std::string(texts::OpenFailedCopy).c_str(),
                          Copy);
  gtk_info_bar_add_button(GTK_INFO_BAR(state.bar), std::string(texts::OpenFailedClose).c_str(),
                          Close);
  g_signal_connect(state.bar, "response", G_CALLBACK(OnResponse), &state);
  gtk_box_pack_start(TopBars(state.web_view), state.bar, FALSE, FALSE, 0);
}

void Show(OpenFailedBar& state, const std::string& uri) {
  if (!state.web_view) return;
  if (!state.bar) MakeBar(state);
  state.uri = uri;
  gtk_label_set_text(GTK_LABEL(state.link), uri.c_str());
  gtk_widget_show_all(state.bar);
}

// The link belonged to the page it was followed from: a new page in the
// window (the redeem address a sign-in ends on, among others) takes the bar
// away, so no spent address is left on offer.
void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& state = *static_cast<OpenFailedBar*>(data);
  if (event == WEBKIT_LOAD_COMMITTED && state.bar) gtk_widget_hide(state.bar);
}

void OnWebViewGone(gpointer data, GObject*) {
  auto& state = *static_cast<OpenFailedBar*>(data);
  state.web_view = nullptr;
  state.bar = state.link = nullptr;  // destroyed with the window
}

}  // namespace

void AttachOpenFailedBar(WebKitWebView* web_view, OpenerFacility& opener) {
  // Shared with the listener, which the facility keeps past the window.
  auto state = std::make_shared<OpenFailedBar>();
  state->web_view = web_view;
  g_object_weak_ref(G_OBJECT(web_view), OnWebViewGone, state.get());
  g_signal_connect(web_view, "load-changed", G_CALLBACK(OnLoadChanged), state.get());
  opener.SetFailureListener([state](const std::string& uri) { Show(*state, uri); });
}

}  // namespace vexmor::platform
