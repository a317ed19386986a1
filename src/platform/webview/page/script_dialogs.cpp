/*
 * Shows a page's dialogs one at a time as a card over the web view and hands the user's choice
 * back to the engine. A request comes in by "script-dialog" and goes to Show, which builds the
 * card and keeps a reference in dialog_. Buttons, Enter in a prompt's field and Escape all lead to
 * Answer, which writes the choice, closes the dialog and then tells a waiting window close. A
 * committed load or an ended web process leads to Drop, which closes without writing a choice.
 * AskOnClose has to be called before the leave question is shown, because Show reads the callback
 * at that moment.
 */
#include "platform/webview/page/script_dialogs.h"

#include <string>
#include <string_view>
#include <utility>

#include "core/ui_texts.h"
#include "platform/webview/page/page_dialog.h"

namespace vexmor::platform {
namespace {

constexpr char DialogsKey[] = "vexmor-script-dialogs";
constexpr char ConfirmsKey[] = "vexmor-script-dialog-confirms";
// Runs once from the main loop. Its data is the reference OnHiddenScriptDialog took, so the dialog
// is still there to be closed, and that reference is let go here.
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

// Only stores the callback, nothing is asked here. A second call replaces the first callback
// without calling it.
void ScriptDialogs::AskOnClose(std::function<void(bool close)> answered) {
  close_answered_ = std::move(answered);
}

// A leave question already on screen stays open and can still be answered to the page, but with
// asks_close_ false TellClose reports to no one.
void ScriptDialogs::StopAskingOnClose() {
  close_answered_ = nullptr;
  asks_close_ = false;
}

gboolean ScriptDialogs::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  auto& dialogs = *static_cast<ScriptDialogs*>(self);
  // The engine asks for one dialog at a time; should a second come, it is
  // answered as if cancelled rather than hidden behind the first.
  if (dialogs.open()) return OnHiddenScriptDialog(nullptr, dialog, nullptr);
  // Returning TRUE afterwards tells the engine the dialog is handled, so it draws none of its own.
  dialogs.Show(dialog);
  return TRUE;
}

// A new page in the main frame: the old page, and its question, are gone.
void ScriptDialogs::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Not at the start of the load: until the commit the old page is still there and may still need
  // its answer.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<ScriptDialogs*>(self)->Drop();
}

void ScriptDialogs::OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                           gpointer self) {
  static_cast<ScriptDialogs*>(self)->Drop();
}

void ScriptDialogs::OnButton(GtkButton* button, gpointer self) {
  // The key's presence is the answer. Show marks only the confirming buttons, so any other button
  // reads as false; an alert's button is unmarked too, but Answer ignores the flag for alerts.
  const bool confirms = g_object_get_data(G_OBJECT(button), ConfirmsKey) != nullptr;
  static_cast<ScriptDialogs*>(self)->Answer(confirms);
}

void ScriptDialogs::OnEntryActivate(GtkEntry*, gpointer self) {
  static_cast<ScriptDialogs*>(self)->Answer(true);
}

// Escape cancels (for the leave-page question: stay).
void ScriptDialogs::OnEscape(gpointer self) { static_cast<ScriptDialogs*>(self)->Answer(false); }

void ScriptDialogs::Show(WebKitScriptDialog* dialog) {
  // The dialog is answered long after the signal handler has returned; our reference keeps it
  // valid, and open, until Close.
  dialog_ = webkit_script_dialog_ref(dialog);
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);

  GtkWidget* card = MakeDialogCard();
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    // The page's own words are not shown here, as in every browser: a
    // page cannot make leaving it sound like something else.
    asks_close_ = close_answered_ != nullptr;
    // With a close callback set the title asks about closing the window, without one about leaving
    // the page. The same flag picks the leave button's text below and decides whether TellClose
    // reports.
    gtk_box_pack_start(
        GTK_BOX(card),
        MakeDialogLabel(asks_close_ ? texts::CloseWindowTitle : texts::LeavePageTitle, true), FALSE,
        FALSE, 0);
    gtk_box_pack_start(GTK_BOX(card), MakeDialogLabel(texts::LeavePageText, false), FALSE, FALSE,
                       0);
  } else {
    const char* message = webkit_script_dialog_get_message(dialog);
    gtk_box_pack_start(GTK_BOX(card), MakeDialogLabel(message ? message : "", false), FALSE, FALSE,
                       0);
  }
  // Cleared for the other types, because a non-null entry_ decides below where the keyboard goes.
  entry_ = nullptr;
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    entry_ = gtk_entry_new();
    const char* text = webkit_script_dialog_prompt_get_default_text(dialog);
    gtk_entry_set_text(GTK_ENTRY(entry_), text ? text : "");
    atk_object_set_name(gtk_widget_get_accessible(entry_),
                        std::string(texts::DialogAnswer).c_str());
    g_signal_connect(entry_, "activate", G_CALLBACK(OnEntryActivate), this);
    gtk_box_pack_start(GTK_BOX(card), entry_, FALSE, FALSE, 0);
  }

  GtkWidget* buttons = MakeDialogButtons();
  auto add_button = [&](std::string_view text, bool confirms) {
    GtkWidget* button = gtk_button_new_with_label(std::string(text).c_str());
    if (confirms) g_object_set_data(G_OBJECT(button), ConfirmsKey, GINT_TO_POINTER(1));
    g_signal_connect(button, "clicked", G_CALLBACK(OnButton), this);
    gtk_container_add(GTK_CONTAINER(buttons), button);
    return button;
  };
  // The button that starts with the keyboard: the only one of an alert, OK of a confirm, "stay" of
  // the leave question. In a prompt the field gets the keyboard and this button becomes the
  // default one.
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
      add_button(asks_close_ ? texts::CloseWindowClose : texts::LeavePageLeave, true);
      focused = add_button(texts::LeavePageStay, false);
      break;
  }
  gtk_box_pack_start(GTK_BOX(card), buttons, FALSE, FALSE, 0);

  shade_ = ShowOverPage(web_view_, card, OnEscape, this);
  // If GTK destroys the shade by another way, such as with its window, shade_ turns null and Close
  // does not destroy it again.
  g_object_add_weak_pointer(G_OBJECT(shade_), reinterpret_cast<gpointer*>(&shade_));
  gtk_widget_grab_focus(entry_ ? entry_ : focused);
  if (entry_) {
    gtk_widget_set_can_default(focused, TRUE);
    gtk_widget_grab_default(focused);
  }
  wait_ = WaitOnUser(web_view_);
}

// The order matters: the prompt's text is read while its field still exists, the answer is written
// before Close sends the dialog off, and TellClose comes last so that nothing here touches the
// object after the outside callback has run.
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
  TellClose(confirmed);
}

// With no dialog open a stored close callback is left uncalled, since no question of its was
// showing.
void ScriptDialogs::Drop() {
  if (!dialog_) return;
  Close();
  TellClose(true);  // nothing objects any more
}

// Reports only when the dialog just closed was the close's own question. With a callback set and
// an alert open, asks_close_ is false, so answering the alert keeps the callback for the leave
// question to come. Both members are emptied before the call, so it happens once and the callback
// may call AskOnClose again.
void ScriptDialogs::TellClose(bool close) {
  if (!std::exchange(asks_close_, false)) return;
  if (auto answered = std::exchange(close_answered_, nullptr)) answered(close);
}

void ScriptDialogs::Close() {
  // Also run by the destructor, and harmless when nothing is open. The members are nulled before
  // the widget is destroyed and the dialog closed, so a handler run by either step finds no dialog
  // open.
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
    // This lets the page's script go on, so any answer must already be written. The unref then
    // gives back the reference taken in Show.
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
  }
  wait_ = {};
}

ScriptDialogs& AttachScriptDialogs(WebKitWebView* web_view) {
  auto* dialogs = new ScriptDialogs(web_view);
  // The view owns the object from here: DeleteDialogs runs when the view's data is cleared, and
  // the returned reference is good until then.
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
