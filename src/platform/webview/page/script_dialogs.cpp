#include "platform/webview/page/script_dialogs.h"

#include <string>
#include <string_view>

#include "core/ui_texts.h"
#include "platform/webview/window_content.h"

namespace vexmor::platform {
namespace {

constexpr char DialogsKey[] = "vexmor-script-dialogs";
constexpr char ConfirmsKey[] = "vexmor-script-dialog-confirms";
constexpr int MessageWidthChars = 60;
constexpr int MessageLines = 20;  // a longer message is cut, with an ellipsis

constexpr char Style[] =
    ".vexmor-dialog-shade { background-color: rgba(0, 0, 0, 0.35); }"
    ".vexmor-dialog { background-color: @theme_bg_color; border-radius: 6px; padding: 20px; }";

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

GtkWidget* MakeLabel(std::string_view text, bool title) {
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
    pango_attr_list_unref(bold);
  }
  return label;
}

gboolean CloseLater(gpointer dialog) {
  auto* script_dialog = static_cast<WebKitScriptDialog*>(dialog);
  webkit_script_dialog_close(script_dialog);
  webkit_script_dialog_unref(script_dialog);
  return G_SOURCE_REMOVE;
}

// Closing a dialog within its own signal confuses the engine's bookkeeping
// of the one open dialog, so the close waits for the main loop.
gboolean OnHiddenScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  g_idle_add(CloseLater, webkit_script_dialog_ref(dialog));
  return TRUE;
}

void DeleteDialogs(gpointer dialogs) { delete static_cast<ScriptDialogs*>(dialogs); }

}  // namespace

ScriptDialogs::ScriptDialogs(WebKitWebView* web_view) : web_view_(web_view) {
  g_signal_connect(web_view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(web_view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
}

ScriptDialogs::~ScriptDialogs() { Close(); }

gboolean ScriptDialogs::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  auto& dialogs = *static_cast<ScriptDialogs*>(self);
  // The engine asks for one dialog at a time; should a second come, it is
  // answered as if cancelled rather than hidden behind the first.
  if (dialogs.open()) return OnHiddenScriptDialog(nullptr, dialog, nullptr);
  dialogs.Show(dialog);
  return TRUE;
}

// A new page in the main frame: the old page, and its question, are gone.
void ScriptDialogs::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<ScriptDialogs*>(self)->Drop();
}

void ScriptDialogs::OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                           gpointer self) {
  static_cast<ScriptDialogs*>(self)->Drop();
}

void ScriptDialogs::OnButton(GtkButton* button, gpointer self) {
  const bool confirms = g_object_get_data(G_OBJECT(button), ConfirmsKey) != nullptr;
  static_cast<ScriptDialogs*>(self)->Answer(confirms);
}

void ScriptDialogs::OnEntryActivate(GtkEntry*, gpointer self) {
  static_cast<ScriptDialogs*>(self)->Answer(true);
}

// Escape cancels (for the leave-page question: stay). The keys that move the
// focus between the dialog's buttons and press the focused one go on to the
// window, whose own bindings do that; every other key stops here, so none
// reaches the window's own keys (a reload, find, zoom) while the page waits.
gboolean ScriptDialogs::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  switch (event->keyval) {
    case GDK_KEY_Escape:
      static_cast<ScriptDialogs*>(self)->Answer(false);
      return TRUE;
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

void ScriptDialogs::Show(WebKitScriptDialog* dialog) {
  dialog_ = webkit_script_dialog_ref(dialog);
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);

  GtkWidget* card = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  AddStyle(card, "vexmor-dialog");
  gtk_widget_set_halign(card, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(card, GTK_ALIGN_CENTER);
  gtk_widget_set_size_request(card, 360, -1);
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    // The page's own words are not shown here, as in every browser: a
    // page cannot make leaving it sound like something else.
    gtk_box_pack_start(GTK_BOX(card), MakeLabel(texts::LeavePageTitle, true), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(card), MakeLabel(texts::LeavePageText, false), FALSE, FALSE, 0);
  } else {
    const char* message = webkit_script_dialog_get_message(dialog);
    gtk_box_pack_start(GTK_BOX(card), MakeLabel(message ? message : "", false), FALSE, FALSE, 0);
  }
  entry_ = nullptr;
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    entry_ = gtk_entry_new();
    const char* text = webkit_script_dialog_prompt_get_default_text(dialog);
    gtk_entry_set_text(GTK_ENTRY(entry_), text ? text : "");
    g_signal_connect(entry_, "activate", G_CALLBACK(OnEntryActivate), this);
    gtk_box_pack_start(GTK_BOX(card), entry_, FALSE, FALSE, 0);
  }

  GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
  gtk_box_set_spacing(GTK_BOX(buttons), 6);
  auto add_button = [&](std::string_view text, bool confirms) {
    GtkWidget* button = gtk_button_new_with_label(std::string(text).c_str());
    if (confirms) g_object_set_data(G_OBJECT(button), ConfirmsKey, GINT_TO_POINTER(1));
    g_signal_connect(button, "clicked", G_CALLBACK(OnButton), this);
    gtk_container_add(GTK_CONTAINER(buttons), button);
    return button;
  };
  GtkWidget* focused = nullptr;
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      focused = add_button(texts::DialogOk, false);
      break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      add_button(texts::DialogCancel, false);
      focused = add_button(texts::DialogOk, true);
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      // Confirmed is "leave"; the keyboard starts on "stay", which loses
      // nothing.
      add_button(texts::LeavePageLeave, true);
      focused = add_button(texts::LeavePageStay, false);
      break;
  }
  gtk_box_pack_start(GTK_BOX(card), buttons, FALSE, FALSE, 0);

  // The shade covers the page and takes its clicks, scrolls and keys.
  shade_ = gtk_event_box_new();
  AddStyle(shade_, "vexmor-dialog-shade");
  gtk_widget_add_events(shade_, GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  g_signal_connect(shade_, "button-press-event", G_CALLBACK(gtk_true), nullptr);
  g_signal_connect(shade_, "scroll-event", G_CALLBACK(gtk_true), nullptr);
  g_signal_connect(shade_, "key-press-event", G_CALLBACK(OnKey), this);
  g_object_add_weak_pointer(G_OBJECT(shade_), reinterpret_cast<gpointer*>(&shade_));
  gtk_container_add(GTK_CONTAINER(shade_), card);
  gtk_overlay_add_overlay(PageOverlay(web_view_), shade_);
  gtk_widget_show_all(shade_);
  gtk_widget_grab_focus(entry_ ? entry_ : focused);
  if (entry_) {
    gtk_widget_set_can_default(focused, TRUE);
    gtk_widget_grab_default(focused);
  }
  wait_ = WaitOnUser(web_view_);
}

void ScriptDialogs::Answer(bool confirmed) {
  if (!dialog_) return;
  switch (webkit_script_dialog_get_dialog_type(dialog_)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog_, confirmed);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Cancelled, the page gets null.
      webkit_script_dialog_prompt_set_text(
          dialog_, confirmed ? gtk_entry_get_text(GTK_ENTRY(entry_)) : nullptr);
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
  }
  Close();
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
}

void ScriptDialogs::Drop() {
  if (!dialog_) return;
  Close();
}

void ScriptDialogs::Close() {
  if (shade_) {
    GtkWidget* shade = shade_;
    g_object_remove_weak_pointer(G_OBJECT(shade), reinterpret_cast<gpointer*>(&shade_));
    shade_ = nullptr;
    entry_ = nullptr;
    gtk_widget_destroy(shade);
  }
  if (dialog_) {
    WebKitScriptDialog* dialog = dialog_;
    dialog_ = nullptr;
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
  }
  wait_ = {};
}

ScriptDialogs& AttachScriptDialogs(WebKitWebView* web_view) {
  auto* dialogs = new ScriptDialogs(web_view);
  g_object_set_data_full(G_OBJECT(web_view), DialogsKey, dialogs, DeleteDialogs);
  return *dialogs;
}

ScriptDialogs* ScriptDialogsOf(WebKitWebView* web_view) {
  return static_cast<ScriptDialogs*>(g_object_get_data(G_OBJECT(web_view), DialogsKey));
}

void DismissScriptDialogs(WebKitWebView* web_view) {
  g_signal_connect(web_view, "script-dialog", G_CALLBACK(OnHiddenScriptDialog), nullptr);
}

}  // namespace vexmor::platform
