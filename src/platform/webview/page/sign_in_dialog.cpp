/*
 * Queues the authentication requests of one web view and puts them to the user in turn.
 * OnAuthenticate adds a request to waiting_; TakeNext moves the front one to request_ and shows
 * it, or declines it when refusals_ says to give up. Submit, Refuse and a cancelled request take
 * the card away and call TakeNext again. One reference travels with a request from the queue to
 * request_ and is released when it leaves either. Beside this, restart_ follows the load signals,
 * so that a load whose request was dropped as it began can be started again.
 */
#include "platform/webview/page/sign_in_dialog.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/ui_texts.h"
#include "platform/webview/page/page_dialog.h"
#include "platform/webview/view_idle.h"

namespace vexmor::platform {
namespace {

constexpr char DialogKey[] = "vexmor-sign-in-dialog";
constexpr int FieldWidthChars = 28;

void SetAccessibleName(GtkWidget* widget, std::string_view name) {
  atk_object_set_name(gtk_widget_get_accessible(widget), std::string(name).c_str());
}

// A labelled field of the grid's `row`; the label names it for assistive tools.
GtkWidget* AddField(GtkGrid* grid, int row, std::string_view name, bool hidden) {
  GtkWidget* label = gtk_label_new(std::string(name).c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(entry), FieldWidthChars);
  gtk_widget_set_hexpand(entry, TRUE);
  // Visibility hides the typed characters; the purpose tells input methods and on-screen keyboards
  // that this is a password.
  if (hidden) {
    gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
    gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_PASSWORD);
  }
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
  SetAccessibleName(entry, name);
  gtk_grid_attach(grid, label, 0, row, 1, 1);
  gtk_grid_attach(grid, entry, 1, row, 1, 1);
  return entry;
}

gboolean OnHiddenAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
  webkit_authentication_request_cancel(request);
  return TRUE;
}

// Goes on without credentials: the engine shows the answer that asked for
// them, the server's own page. Cancelling would stop the load instead.
void ShowTheAnswer(WebKitAuthenticationRequest* request) {
  webkit_authentication_request_authenticate(request, nullptr);
}

void DeleteDialog(gpointer dialog) { delete static_cast<SignInDialog*>(dialog); }

}  // namespace

SignInDialog::SignInDialog(WebKitWebView* web_view) : web_view_(web_view) {
  g_signal_connect(web_view, "authenticate", G_CALLBACK(OnAuthenticate), this);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(web_view, "load-failed", G_CALLBACK(OnLoadFailed), this);
}

SignInDialog::~SignInDialog() {
  // The idle's data is this object, so it must not run after the destructor.
  if (drop_passed_) g_source_remove(drop_passed_);
  for (auto* request : waiting_) {
    // The engine may hold the request longer than this object lives, and its "cancelled" handler
    // has the raw pointer. Close does the same for the request being asked.
    g_signal_handlers_disconnect_by_data(request, this);
    g_object_unref(request);
  }
  waiting_.clear();
  Close();
}

gboolean SignInDialog::OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                      gpointer self) {
  auto& dialog = *static_cast<SignInDialog*>(self);
  g_debug("sign-in: %s %s:%u asks for a user name and password",
          webkit_authentication_request_is_for_proxy(request) ? "the proxy" : "the server",
          webkit_authentication_request_get_host(request),
          webkit_authentication_request_get_port(request));
  // Nothing is offered for keeping: the engine would store it on disk.
  webkit_authentication_request_set_can_save_credentials(request, FALSE);
  // The request is answered after this handler returns, so it needs a reference of ours.
  dialog.waiting_.push_back(WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request)));
  // Connected before the request is shown, so a drop is heard both while it waits and while it is
  // asked.
  g_signal_connect(request, "cancelled", G_CALLBACK(OnCancelled), self);
  // With request A on screen, B just stays in waiting_; the TakeNext that follows A's answer shows
  // it.
  if (!dialog.open()) dialog.TakeNext();
  return TRUE;
}

// The engine dropped the request: its load went.
void SignInDialog::OnCancelled(WebKitAuthenticationRequest* request, gpointer self) {
  auto& dialog = *static_cast<SignInDialog*>(self);
  g_debug("sign-in: the engine dropped the request");
  // A start that drops it does so before the window hears of the start, in
  // the same turn of the main loop.
  dialog.restart_.Dropped();
  // One idle serves all drops of the same turn. Its high priority puts it ahead of ready sources
  // of default priority, so a load started by one of those is not taken for the load that dropped
  // the request.
  if (!dialog.drop_passed_)
    dialog.drop_passed_ = g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) {
          auto& passed = *static_cast<SignInDialog*>(data);
          // Zeroed because the source ends with this call; the destructor must not remove an id
          // that is no longer valid.
          passed.drop_passed_ = 0;
          passed.restart_.DropPassed();
          return G_SOURCE_REMOVE;
        },
        self, nullptr);
  // The request on screen is not in waiting_ any more, so it is handled apart: the card goes
  // without an answer and the next request gets its turn.
  if (request == dialog.request_) {
    dialog.Close();
    dialog.TakeNext();
    return;
  }
  const auto found = std::find(dialog.waiting_.begin(), dialog.waiting_.end(), request);
  if (found == dialog.waiting_.end()) return;
  dialog.waiting_.erase(found);
  g_signal_handlers_disconnect_by_data(request, self);
  g_object_unref(request);
}

void SignInDialog::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto& restart = static_cast<SignInDialog*>(self)->restart_;
  if (event == WEBKIT_LOAD_STARTED) restart.LoadStarted();
  if (event == WEBKIT_LOAD_COMMITTED) restart.LoadCommitted();
}

gboolean SignInDialog::OnLoadFailed(WebKitWebView* web_view, WebKitLoadEvent, gchar* failing_uri,
                                    GError* error, gpointer self) {
  const bool cancelled =
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
  // restart_ is asked first, so it hears of every failure, even one that comes without an address.
  // Returning FALSE leaves the failure to the engine's usual handling.
  if (!static_cast<SignInDialog*>(self)->restart_.RestartsFailedLoad(cancelled) || !failing_uri)
    return FALSE;
  g_debug("sign-in: the load started as its request was dropped, so it starts again");
  // Once the engine is done with the failed load.
  WhenIdle(web_view, [uri = std::string(failing_uri)](WebKitWebView* view) {
    // Loads from the copy in the capture, since failing_uri belongs to the signal and does not
    // outlive it.
    webkit_web_view_load_uri(view, uri.c_str());
  });
  // Handled here, so the engine shows no error page for a load that is about to start again.
  return TRUE;
}

void SignInDialog::OnSubmit(GtkWidget*, gpointer self) {
  static_cast<SignInDialog*>(self)->Submit();
}

void SignInDialog::OnCancelClicked(GtkButton*, gpointer self) {
  static_cast<SignInDialog*>(self)->Refuse();
}

void SignInDialog::OnEscape(gpointer self) { static_cast<SignInDialog*>(self)->Refuse(); }

// Call it only when no request is asked, since Show overwrites request_ without releasing it. If A
// and B wait and A is to be given up, A goes on without credentials and the loop comes to B, which
// is shown. Only an empty queue gives the keyboard back to the page and ends its wait.
void SignInDialog::TakeNext() {
  while (!waiting_.empty()) {
    WebKitAuthenticationRequest* request = waiting_.front();
    waiting_.pop_front();
    // A retry means the engine is asking again after credentials were refused. The step decides
    // between a first question, one that says the last answer was wrong, and giving up.
    const SignInStep step = refusals_.Next(webkit_authentication_request_is_retry(request));
    if (step != SignInStep::GiveUp) {
      Show(request, step == SignInStep::AskAgain);
      Wait(true);
      return;
    }
    g_debug("sign-in: refused too often, the server's answer is shown");
    // Disconnected before the request is answered, so that nothing it emits from then on comes
    // back to OnCancelled.
    g_signal_handlers_disconnect_by_data(request, this);
    ShowTheAnswer(request);
    g_object_unref(request);
  }
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
  Wait(false);
}

void SignInDialog::Show(WebKitAuthenticationRequest* request, bool refused) {
  // Takes over the queue's reference rather than adding one; Close releases it.
  request_ = request;
  const char* host = webkit_authentication_request_get_host(request);
  const SignInAsker asker{
      webkit_authentication_request_is_for_proxy(request) != FALSE, host ? host : "",
      static_cast<std::uint16_t>(webkit_authentication_request_get_port(request))};
  const char* realm = webkit_authentication_request_get_realm(request);

  GtkWidget* card = MakeDialogCard();
  gtk_box_pack_start(GTK_BOX(card), MakeDialogLabel(SignInHeading(asker), true), FALSE, FALSE, 0);
  // A missing realm counts as empty, and an empty line gets no label, so the card has no blank
  // row.
  if (const std::string says = SignInRealmLine(realm ? realm : ""); !says.empty())
    gtk_box_pack_start(GTK_BOX(card), MakeDialogLabel(says, false), FALSE, FALSE, 0);
  if (refused)
    gtk_box_pack_start(GTK_BOX(card), MakeDialogLabel(texts::SignInWrong, false), FALSE, FALSE, 0);

  GtkWidget* fields = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(fields), 6);
  gtk_grid_set_column_spacing(GTK_GRID(fields), 12);
  user_ = AddField(GTK_GRID(fields), 0, texts::SignInUser, false);
  password_ = AddField(GTK_GRID(fields), 1, texts::SignInPassword, true);
  // Empty until a name has been submitted. After that it is filled in, and the keyboard starts in
  // the password field instead.
  gtk_entry_set_text(GTK_ENTRY(user_), user_name_.c_str());
  // Enter in either field submits, whether or not the other one is filled in.
  g_signal_connect(user_, "activate", G_CALLBACK(OnSubmit), this);
  g_signal_connect(password_, "activate", G_CALLBACK(OnSubmit), this);
  gtk_box_pack_start(GTK_BOX(card), fields, FALSE, FALSE, 0);

  GtkWidget* buttons = MakeDialogButtons();
  GtkWidget* cancel = gtk_button_new_with_label(std::string(texts::SignInCancel).c_str());
  g_signal_connect(cancel, "clicked", G_CALLBACK(OnCancelClicked), this);
  gtk_container_add(GTK_CONTAINER(buttons), cancel);
  GtkWidget* submit = gtk_button_new_with_label(std::string(texts::SignInSubmit).c_str());
  g_signal_connect(submit, "clicked", G_CALLBACK(OnSubmit), this);
  gtk_container_add(GTK_CONTAINER(buttons), submit);
  gtk_box_pack_start(GTK_BOX(card), buttons, FALSE, FALSE, 0);

  if (shade_) gtk_widget_destroy(shade_);  // the refused one's
  shade_ = ShowOverPage(web_view_, card, OnEscape, this);
  g_object_add_weak_pointer(G_OBJECT(shade_), reinterpret_cast<gpointer*>(&shade_));
  gtk_widget_set_can_default(submit, TRUE);
  gtk_widget_grab_default(submit);
  // The first field still empty has the keyboard.
  gtk_widget_grab_focus(user_name_.empty() ? user_ : password_);
}

// Both fields are read before Close, which destroys them. The name is kept in user_name_ for a
// later question, while the password goes only into the credential.
void SignInDialog::Submit() {
  if (!request_) return;
  user_name_ = gtk_entry_get_text(GTK_ENTRY(user_));
  WebKitCredential* credential =
      webkit_credential_new(user_name_.c_str(), gtk_entry_get_text(GTK_ENTRY(password_)),
                            WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
  // Emptied only after the credential has been made from it, so the text does not stay in the
  // widget.
  gtk_entry_set_text(GTK_ENTRY(password_), "");
  WebKitAuthenticationRequest* request = request_;
  // Close releases the dialog's own reference, so this one keeps the request alive until it is
  // answered. Closing first also disconnects "cancelled" and makes open() false before the engine
  // acts on the answer.
  g_object_ref(request);
  Close();
  webkit_authentication_request_authenticate(request, credential);
  webkit_credential_free(credential);
  g_object_unref(request);
  TakeNext();
}

// Like Submit, but goes on without credentials. A name typed here is not kept, since user_name_
// changes only in Submit.
void SignInDialog::Refuse() {
  if (!request_) return;
  WebKitAuthenticationRequest* request = request_;
  g_object_ref(request);
  Close();
  ShowTheAnswer(request);
  g_object_unref(request);
  TakeNext();
}

// Gives the request no answer; a caller that owes one takes its own reference first. The wait on
// the user is left alone, so it can carry over to the next request.
void SignInDialog::Close() {
  if (shade_) {
    GtkWidget* shade = shade_;
    g_object_remove_weak_pointer(G_OBJECT(shade), reinterpret_cast<gpointer*>(&shade_));
    shade_ = nullptr;
    user_ = nullptr;
    password_ = nullptr;
    gtk_widget_destroy(shade);
  }
  if (request_) {
    WebKitAuthenticationRequest* request = request_;
    request_ = nullptr;
    g_signal_handlers_disconnect_by_data(request, this);
    g_object_unref(request);
  }
}

// Does nothing when the state stays the same. If A is answered while B is queued, TakeNext calls
// Wait(true) with waits_ already true, so the same wait is kept and the page is not seen as not
// waiting in between. Assigning an empty Wait ends it.
void SignInDialog::Wait(bool asked) {
  if (asked == waits_) return;
  waits_ = asked;
  wait_ = asked ? WaitOnUser(web_view_) : WaitingOnUser::Wait{};
}

SignInDialog& AttachSignInDialog(WebKitWebView* web_view) {
  auto* dialog = new SignInDialog(web_view);
  g_object_set_data_full(G_OBJECT(web_view), DialogKey, dialog, DeleteDialog);
  return *dialog;
}

SignInDialog* SignInDialogOf(WebKitWebView* web_view) {
  return static_cast<SignInDialog*>(g_object_get_data(G_OBJECT(web_view), DialogKey));
}

void RefuseSignIns(WebKitWebView* web_view) {
  g_signal_connect(web_view, "authenticate", G_CALLBACK(OnHiddenAuthenticate), nullptr);
}

}  // namespace vexmor::platform
