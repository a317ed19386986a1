#include "platform/webview/page/window_close.h"

#include <memory>
#include <string>
#include <utility>

#include "core/assets/local_asset_origin.h"
#include "core/settings.h"
#include "platform/webview/page/script_dialogs.h"
#include "platform/webview/page/waiting_on_user.h"

namespace vexmor::platform {
namespace {

constexpr char CloseKey[] = "vexmor-window-close";
// The script world the navigation is started in: the page's own scripts
// cannot reach it.
constexpr char AskWorld[] = "vexmor-window-close";

class WindowClose {
 public:
  WindowClose(GtkWindow* window, WebKitWebView* web_view, ScriptDialogs& dialogs,
              std::function<bool()> ending)
      : window_(window),
        web_view_(web_view),
        dialogs_(dialogs),
        waiting_(WaitingOnUserOf(web_view)),
        ending_(std::move(ending)) {
    // A question answered while the page is asked (an alert it had open)
    // gives the page its full time again.
    waiting_.Watch(watcher_);
  }
  // Goes with the view, as its dialogs do, which are not told.
  ~WindowClose() {
    StopBound();
    StopAsking();
  }
  WindowClose(const WindowClose&) = delete;
  WindowClose& operator=(const WindowClose&) = delete;

  // Whether the delete event goes through and the window closes.
  bool LetsClose() {
    if (allowed_ || ending_()) return true;
    if (asking_) return false;  // the page is asked already
    asking_ = true;
    g_debug("window close: asking the page");
    dialogs_.AskOnClose([this](bool close) { OnAnswered(close); });
    StartBound();
    AskPage();
    return false;
  }

  // The close's navigation got past the page's beforeunload: the page let
  // the window go.
  void OnCloseAnswer() {
    if (asking_) Allow("the page let it close");
  }

  // Another page took the main frame (a reload after its web process
  // ended, a navigation under way) and the one asked is gone: the loaded
  // page is asked instead. A page still loading may drop a navigation its
  // scripts start.
  void OnPageLoaded() {
    if (!asking_ || dialogs_.open()) return;
    g_debug("window close: another page came, asking it");
    AskPage();
  }

  const std::string& ask_url() const { return ask_url_; }

 private:
  // A navigation of the main frame asks the page as leaving it by a link
  // would: its beforeunload runs before the navigation goes on, however long
  // the page takes, and «Остаться» cancels the navigation and leaves the
  // page, its address and its history as they were. Started by the page
  // itself, as a load the window asked for would leave the view's address
  // showing the target after «Остаться».
  void AskPage() {
    StopAsking();
    asked_ = g_cancellable_new();
    const std::string script = "location.assign('" + ask_url_ + "'); true";
    webkit_web_view_evaluate_javascript(web_view_, script.c_str(), -1, AskWorld, nullptr, asked_,
                                        OnAsked, this);
  }

  // The script did not run: there is no page to ask.
  static void OnAsked(GObject* web_view, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(web_view), result, &error);
    if (value) g_object_unref(value);
    if (!error) return;
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_debug("window close: the page cannot be asked: %s", error->message);
    g_error_free(error);
    if (cancelled) return;  // `self` may be gone
    auto& close = *static_cast<WindowClose*>(self);
    if (close.asking_) close.Allow("there is no page to ask");
  }

  void StopAsking() {
    if (!asked_) return;
    g_cancellable_cancel(asked_);
    g_clear_object(&asked_);
  }

  static gboolean OnBound(gpointer self) {
    auto& close = *static_cast<WindowClose*>(self);
    close.bound_source_ = 0;
    // A question on the page waits for its answer.
    if (close.waiting_.waiting()) {
      g_debug("window close: no answer in time, a question is open");
      return G_SOURCE_REMOVE;
    }
    close.Allow("the page did not answer in time");
    return G_SOURCE_REMOVE;
  }

  void OnAnswered(bool close) {
    if (close) {
      Allow("the user chose to close");
      return;
    }
    g_debug("window close: the user chose to stay");
    asking_ = false;
    StopBound();
    StopAsking();
  }

  void OnWaitingChanged(bool waiting) {
    if (asking_ && !waiting && bound_source_ == 0) StartBound();
  }

  void Allow(const char* why) {
    g_debug("window close: %s", why);
    asking_ = false;
    allowed_ = true;
    StopBound();
    StopAsking();
    dialogs_.StopAskingOnClose();
    gtk_window_close(window_);  // a delete event again, which now goes through
  }

  void StartBound() {
    StopBound();
    bound_source_ =
        g_timeout_add(static_cast<guint>(WindowCloseAnswerTimeout.count()), OnBound, this);
  }

  void StopBound() {
    if (bound_source_ != 0) g_source_remove(std::exchange(bound_source_, 0));
  }

  GtkWindow* window_;
  WebKitWebView* web_view_;
  ScriptDialogs& dialogs_;
  WaitingOnUser& waiting_;
  std::function<bool()> ending_;
  const std::string ask_url_ = LocalAssetUrl(WindowCloseAskPath);
  GCancellable* asked_ = nullptr;  // the script that starts the navigation
  std::shared_ptr<WaitingOnUser::Changed> watcher_ =
      std::make_shared<WaitingOnUser::Changed>([this](bool waiting) { OnWaitingChanged(waiting); });
  bool asking_ = false;
  bool allowed_ = false;
  guint bound_source_ = 0;
};

WindowClose* CloseOf(gpointer web_view) {
  return static_cast<WindowClose*>(g_object_get_data(G_OBJECT(web_view), CloseKey));
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer web_view) {
  return CloseOf(web_view)->LetsClose() ? FALSE : TRUE;
}

// The response to the close's navigation is never shown, whoever started it.
gboolean OnDecidePolicy(WebKitWebView* web_view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
  WindowClose* close = CloseOf(web_view);
  if (!close ||
      g_strcmp0(webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response)),
                close->ask_url().c_str()) != 0)
    return FALSE;
  webkit_policy_decision_ignore(decision);
  close->OnCloseAnswer();
  return TRUE;
}

void OnLoadChanged(WebKitWebView* web_view, WebKitLoadEvent event, gpointer) {
  WindowClose* close = CloseOf(web_view);
  if (close && event == WEBKIT_LOAD_FINISHED) close->OnPageLoaded();
}

void DeleteClose(gpointer close) { delete static_cast<WindowClose*>(close); }

}  // namespace

void AttachWindowClose(GtkWindow* window, WebKitWebView* web_view, std::function<bool()> ending) {
  auto* close = new WindowClose(window, web_view, *ScriptDialogsOf(web_view), std::move(ending));
  g_object_set_data_full(G_OBJECT(web_view), CloseKey, close, DeleteClose);
  g_signal_connect_object(window, "delete-event", G_CALLBACK(OnDelete), web_view,
                          G_CONNECT_DEFAULT);
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
}

}  // namespace vexmor::platform
