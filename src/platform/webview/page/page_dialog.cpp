/*
 * Builds the pieces of a card and lays it over the page, holding back input meant for what lies
 * beneath. A caller fills the box from MakeDialogCard with labels and a button row, then hands it
 * to ShowOverPage, which wraps it in a shade and adds that to the page's overlay. The shade owns
 * the caller's cancel callback and calls it on Escape. Clicks and scrolls that reach the shade end
 * there.
 */
#include "platform/webview/page/page_dialog.h"

#include <string>

#include "platform/webview/window_content.h"

namespace vexmor::platform {
namespace {

constexpr int MessageWidthChars = 60;
constexpr int MessageLines = 20;  // a longer message is cut, with an ellipsis
constexpr int CardWidth = 360;

constexpr char Style[] =
    ".vexmor-dialog-shade { background-color: rgba(0, 0, 0, 0.35); }"
    ".vexmor-dialog { background-color: @theme_bg_color; border-radius: 6px; padding: 20px; }";

// The provider is made on the first call and shared by later ones. It is added to this widget's
// own context, which does not pass it on to children, so the shade and the card each need their
// own call.
void AddStyle(GtkWidget* widget, const char* style_class) {
  static GtkCssProvider* provider = [] {
    GtkCssProvider* made = gtk_css_provider_new();
    gtk_css_provider_load_from_data(made, Style, -1, nullptr);
    return made;
  }();
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(context, style_class);
}

struct Cancel {
  DialogCancel cancel;
  gpointer data;
};

void DeleteCancel(gpointer cancel) { delete static_cast<Cancel*>(cancel); }

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  switch (event->keyval) {
    case GDK_KEY_Escape: {
      // The callback may destroy the shade, and this Cancel with it, so nothing is read from it
      // after the call.
      const auto& cancel = *static_cast<Cancel*>(data);
      cancel.cancel(cancel.data);
      return TRUE;
    }
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_Up:
    case GDK_KEY_Down:
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return FALSE;
    default:
      return TRUE;
  }
}

}  // namespace

GtkWidget* MakeDialogCard() {
  GtkWidget* card = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  AddStyle(card, "vexmor-dialog");
  gtk_widget_set_halign(card, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(card, GTK_ALIGN_CENTER);
  gtk_widget_set_size_request(card, CardWidth, -1);
  return card;
}

GtkWidget* MakeDialogLabel(std::string_view text, bool title) {
  GtkWidget* label = gtk_label_new(std::string(text).c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(label), MessageWidthChars);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  gtk_label_set_lines(GTK_LABEL(label), MessageLines);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  if (title) {
    PangoAttrList* bold = pango_attr_list_new();
    pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(label), bold);
    // The label holds its own reference to the list, so ours is dropped here.
    pango_attr_list_unref(bold);
  }
  return label;
}

GtkWidget* MakeDialogButtons() {
  GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
  gtk_box_set_spacing(GTK_BOX(buttons), 6);
  return buttons;
}

GtkWidget* ShowOverPage(WebKitWebView* web_view, GtkWidget* card, DialogCancel cancel,
                        gpointer data) {
  GtkWidget* shade = gtk_event_box_new();
  AddStyle(shade, "vexmor-dialog-shade");
  // An event box does not ask for scroll events by itself; without these masks a scroll over the
  // shade would pass it by.
  gtk_widget_add_events(shade, GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  g_signal_connect(shade, "button-press-event", G_CALLBACK(gtk_true), nullptr);
  g_signal_connect(shade, "scroll-event", G_CALLBACK(gtk_true), nullptr);
  auto* on_escape = new Cancel{cancel, data};
  // The shade frees the Cancel; the key handler below only borrows the same pointer.
  g_object_set_data_full(G_OBJECT(shade), "vexmor-dialog-cancel", on_escape, DeleteCancel);
  g_signal_connect(shade, "key-press-event", G_CALLBACK(OnKey), on_escape);
  gtk_container_add(GTK_CONTAINER(shade), card);
  gtk_overlay_add_overlay(PageOverlay(web_view), shade);
  // Shows the card's present children too; one added later needs its own show.
  gtk_widget_show_all(shade);
  return shade;
}

}  // namespace vexmor::platform
