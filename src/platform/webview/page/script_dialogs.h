// The page's own dialogs (alert, confirm, prompt, and the question asked
// before the page is left or reloaded), drawn by the shell over the page,
// whose web process waits for the answer meanwhile. Keys and clicks go to
// the dialog, none to the page or the window's own keys.
//
// A dialog belongs to the page that asked: it goes, unanswered, when that
// page's web process ends or another page takes the main frame, so nothing
// of the old page stays drawn over the new one. The engine itself would
// leave its own dialog there.
//
// While a dialog is open the page waits on its user
// (platform/webview/page/waiting_on_user.h), which is not "not answering".
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

#include "platform/webview/page/waiting_on_user.h"

namespace vexmor::platform {

class ScriptDialogs {
 public:
  explicit ScriptDialogs(WebKitWebView* web_view);
  ~ScriptDialogs();
  ScriptDialogs(const ScriptDialogs&) = delete;
  ScriptDialogs& operator=(const ScriptDialogs&) = delete;

  bool open() const { return dialog_ != nullptr; }

  // While the window waits for the page to let it close: the page's leave
  // question is worded for closing the window, and `answered` hears whether
  // the user chose to close (true also when the page went unanswered).
  void AskOnClose(std::function<void(bool close)> answered);
  void StopAskingOnClose();

 private:
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                     gpointer self);
  static void OnButton(GtkButton* button, gpointer self);
  static void OnEntryActivate(GtkEntry*, gpointer self);
  static void OnEscape(gpointer self);

  void Show(WebKitScriptDialog* dialog);
  // Gives the page its answer (`confirmed`, and the prompt's text when
  // confirmed) and takes the dialog away.
  void Answer(bool confirmed);
  // Takes the dialog away without an answer: the page it belongs to is gone.
  void Drop();
  void Close();
  // Tells the close waiting on the open question what the user chose.
  void TellClose(bool close);

  WebKitWebView* web_view_;
  WebKitScriptDialog* dialog_ = nullptr;  // a reference of ours while it is open
  GtkWidget* shade_ = nullptr;            // over the page while a dialog is open
  GtkWidget* entry_ = nullptr;            // a prompt's
  std::function<void(bool close)> close_answered_;
  bool asks_close_ = false;   // the open dialog is the close's question
  WaitingOnUser::Wait wait_;  // held while a dialog is open
};

// Made once per web view, before the recovery that watches it; it lives as
// long as the view.
ScriptDialogs& AttachScriptDialogs(WebKitWebView* web_view);

// The dialogs attached to `web_view`, or nullptr.
ScriptDialogs* ScriptDialogsOf(WebKitWebView* web_view);

// For a view the user never sees (a hidden new window): its dialogs are
// closed at once, unanswered, so that its web process, which it shares with
// the window's page, never waits on a dialog no one can see.
void DismissScriptDialogs(WebKitWebView* web_view);

}  // namespace vexmor::platform
