#include "platform/webview/page/window_close.h"

#include <memory>
#include <utility>

#include "core/settings.h"
#include "platform/webview/page/script_dialogs.h"
#include "platform/webview/page/waiting_on_user.h"

namespace vexmor::platform {
namespace {

constexpr char CloseKey[] = "vexmor-window-close";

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
  ~WindowClose() { StopBound(); }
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
    // Emits "close" at once when there is no page to ask.
    webkit_web_view_try_close(web_view_);
    return false;
  }

  // The engine's "close": the page let the window go. A page's own
  // window.close() is not the user's and closes nothing.
  void OnPageLetGo() {
    if (asking_) Allow("the page let it close");
  }

 private:
  static gboolean OnBound(gpointer self) {
    auto& close = *static_cast<WindowClose*>(self);
    close.bound_source_ = 0;
    // A question on the page waits for its answer.
    if (!close.waiting_.waiting()) close.Allow("the page did not answer in time");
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
  }

  void OnWaitingChanged(bool waiting) {
    if (asking_ && !waiting && bound_source_ == 0) StartBound();
  }

  void Allow(const char* why) {
    g_debug("window close: %s", why);
    asking_ = false;
    allowed_ = true;
    StopBound();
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

void OnClose(WebKitWebView* web_view, gpointer) { CloseOf(web_view)->OnPageLetGo(); }

void DeleteClose(gpointer close) { delete static_cast<WindowClose*>(close); }

}  // namespace

void AttachWindowClose(GtkWindow* window, WebKitWebView* web_view, std::function<bool()> ending) {
  auto* close = new WindowClose(window, web_view, *ScriptDialogsOf(web_view), std::move(ending));
  g_object_set_data_full(G_OBJECT(web_view), CloseKey, close, DeleteClose);
  g_signal_connect_object(window, "delete-event", G_CALLBACK(OnDelete), web_view,
                          G_CONNECT_DEFAULT);
  g_signal_connect(web_view, "close", G_CALLBACK(OnClose), nullptr);
}

}  // namespace vexmor::platform
