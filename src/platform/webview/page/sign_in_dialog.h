// The sign-in a server or a proxy asks for (HTTP authentication), drawn by
// the shell over the page like the page's own dialogs (page_dialog.h), in
// place of the engine's own: who asks and the server's words
// (core/page/sign_in_prompt.h), a user name and a password, "Войти" and
// "Отмена". A refused answer asks again, saying so, until the refusals in a
// row give up; cancelled or given up, the engine shows the server's answer.
//
// The credentials are held for the session only, never written anywhere.
// Requests that come while one is asked wait their turn; one the engine
// drops (its load went) goes unanswered. A load whose request the engine
// dropped as that very load started (core/page/sign_in_prompt.h) is started
// again, so its sign-in is asked.
//
// While it asks, the page waits on its user (waiting_on_user.h): it is not
// "not answering".
#pragma once

#include <deque>
#include <string>

#include <webkit2/webkit2.h>

#include "core/page/sign_in_prompt.h"
#include "platform/webview/page/waiting_on_user.h"

namespace vexmor::platform {

class SignInDialog {
 public:
  explicit SignInDialog(WebKitWebView* web_view);
  ~SignInDialog();
  SignInDialog(const SignInDialog&) = delete;
  SignInDialog& operator=(const SignInDialog&) = delete;

  bool open() const { return request_ != nullptr; }

 private:
  static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                 gpointer self);
  static void OnCancelled(WebKitAuthenticationRequest* request, gpointer self);
  static void OnSubmit(GtkWidget*, gpointer self);
  static void OnCancelClicked(GtkButton*, gpointer self);
  static void OnEscape(gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                               gpointer self);

  // Asks the next waiting request, or gives it up; until one is asked or
  // none waits.
  void TakeNext();
  void Show(WebKitAuthenticationRequest* request, bool refused);
  void Submit();
  void Refuse();
  // Takes the dialog away and lets go of its request.
  void Close();
  // Holds the page's wait on its user while a request is asked.
  void Wait(bool asked);

  WebKitWebView* web_view_;
  WebKitAuthenticationRequest* request_ = nullptr;    // a reference of ours while asked
  std::deque<WebKitAuthenticationRequest*> waiting_;  // references of ours
  SignInRefusals refusals_;
  DroppedSignInRestart restart_;
  guint drop_passed_ = 0;  // the idle that tells restart_ the main loop went on
  std::string user_name_;  // the last one typed, offered again when refused
  GtkWidget* shade_ = nullptr;
  GtkWidget* user_ = nullptr;
  GtkWidget* password_ = nullptr;
  WaitingOnUser::Wait wait_;  // held while a request is asked
  bool waits_ = false;
};

// Made once per web view, before the recovery that watches it; it lives as
// long as the view.
SignInDialog& AttachSignInDialog(WebKitWebView* web_view);

// The sign-in dialog attached to `web_view`, or nullptr.
SignInDialog* SignInDialogOf(WebKitWebView* web_view);

// For a view the user never sees (a hidden new window): every sign-in it is
// asked for is cancelled at once, so that the engine shows no dialog of its
// own either.
void RefuseSignIns(WebKitWebView* web_view);

}  // namespace vexmor::platform
