/*
 * Puts the shell's load error page in place of a failed load of an address the window shows, and
 * reloads when the retry calls back. OnLoadFailed classifies the failure, records it in a shared
 * ErrorPageState, starts the retry and asks for the error page; later load events pause, resume or
 * stop that retry. The deadline follows the same load events and the main frame's response, so
 * that a load it stopped can be told from others. The state lives until the view is disposed.
 */
#include "platform/webview/load_error_page.h"

#include <optional>
#include <string>

#include "core/load_failure.h"
#include "core/settings.h"
#include "core/shell_pages.h"
#include "platform/webview/answer_deadline.h"
#include "platform/webview/load_retry.h"
#include "platform/webview/shell_page.h"

namespace vexmor::platform {
namespace {

// The codes the core reads by number are GLib's and the engine's own.
static_assert(load_error::IoCancelled == G_IO_ERROR_CANCELLED);
static_assert(load_error::IoHostNotFound == G_IO_ERROR_HOST_NOT_FOUND);
static_assert(load_error::IoHostUnreachable == G_IO_ERROR_HOST_UNREACHABLE);
static_assert(load_error::IoNetworkUnreachable == G_IO_ERROR_NETWORK_UNREACHABLE);
static_assert(load_error::IoProxyFailed == G_IO_ERROR_PROXY_FAILED);
static_assert(load_error::IoProxyAuthFailed == G_IO_ERROR_PROXY_AUTH_FAILED);
static_assert(load_error::IoProxyNeedAuth == G_IO_ERROR_PROXY_NEED_AUTH);
static_assert(load_error::IoProxyNotAllowed == G_IO_ERROR_PROXY_NOT_ALLOWED);
static_assert(load_error::IoNotConnected == G_IO_ERROR_NOT_CONNECTED);
static_assert(load_error::EngineUnknownProtocol == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL);
static_assert(load_error::EngineCancelled == WEBKIT_NETWORK_ERROR_CANCELLED);
static_assert(load_error::EngineFileDoesNotExist == WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST);

struct ErrorPageState {
  // Members are initialised in declaration order, so service_origin must stay declared above
  // deadline: it copies origin before deadline moves from it.
  ErrorPageState(WebKitWebView* view, url::Url origin)
      : web_view(view),
        service_origin(origin),
        deadline(view, std::move(origin)),
        retry([this] { OnReachable(); }) {}

  // Does nothing while the error page is still on its way, since a reload would cut into that
  // load.
  void OnReachable() {
    if (shown && !page_pending) webkit_web_view_reload(web_view);
  }

  struct Shown {
    std::string uri;
    LoadFailureKind kind;
    bool document_alive = true;  // false once the web process that showed it is gone
  };

  WebKitWebView* web_view;
  url::Url service_origin;
  std::optional<Shown> shown;  // the failed page the load error page stands for
  bool page_pending = false;   // the load error page was asked for and has not committed
  AnswerDeadline deadline;
  LoadRetry retry;
};

gboolean OnLoadFailed(WebKitWebView* web_view, WebKitLoadEvent, gchar* failing_uri, GError* error,
                      gpointer data) {
  auto& page = *static_cast<ErrorPageState*>(data);
  const std::optional<url::Url> failed = url::Url::Parse(failing_uri ? failing_uri : "");
  if (!failed || !IsShownInWindow(*failed, page.service_origin)) return FALSE;
  // An error code is unique only within its GError domain, so both go in. Without the deadline's
  // word, a load it stopped would be judged as stopped by the engine.
  const std::optional<LoadFailureKind> kind =
      ClassifyLoadError(g_quark_to_string(error->domain), error->code,
                        page.deadline.StoppedLoad() ? LoadStop::NoAnswerInTime : LoadStop::ByEngine);
  if (!kind) return FALSE;

  const bool same_page = page.shown && page.shown->uri == failing_uri;
  // A try that failed as before leaves the page exactly as it is.
  if (same_page && page.shown->kind == *kind && page.shown->document_alive && !page.page_pending)
    return TRUE;
  // Reached for a new address, a changed kind, a dead document or an error page still pending. If
  // one address fails with one kind and then another, the page is replaced but the retry is not
  // started afresh. Both fields are set before ShowShellPage, so the error page's load events find
  // page_pending true.
  page.shown = ErrorPageState::Shown{failing_uri, *kind};
  page.page_pending = true;
  if (!same_page) page.retry.Start(*failed);
  ShowShellPage(web_view, LoadErrorPage(*kind, *failed), failing_uri, LoadErrorPagePath);
  return TRUE;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& page = *static_cast<ErrorPageState*>(data);
  page.deadline.OnLoadChanged(event);
  if (!page.shown) return;
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      page.retry.Pause();
      break;
    case WEBKIT_LOAD_COMMITTED:
      if (page.page_pending) {
        page.page_pending = false;
      } else {  // another page took its place
        page.shown.reset();
        page.retry.Stop();
      }
      break;
    case WEBKIT_LOAD_FINISHED:
      // The failed load finishes too, before the error page has committed; page_pending keeps that
      // event from resuming the retry. When a reload fails just as before, no new page is asked
      // for, and this resumes what the reload's start had paused.
      if (!page.page_pending) page.retry.Resume();
      break;
    case WEBKIT_LOAD_REDIRECTED:
      break;
  }
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE &&
      webkit_response_policy_decision_is_main_frame_main_resource(
          WEBKIT_RESPONSE_POLICY_DECISION(decision)))
    static_cast<ErrorPageState*>(data)->deadline.OnResponse();
  return FALSE;  // only watched here
}

void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto& page = *static_cast<ErrorPageState*>(data);
  // With its document gone the error page must be shown again at the next failure, even one of the
  // same address and kind.
  if (page.shown) page.shown->document_alive = false;
}

// At the web view's dispose, after its handlers are gone: the retry's and the
// deadline's timers go with the state, before the view is finalized.
void DeletePage(gpointer data, GObject*) { delete static_cast<ErrorPageState*>(data); }

}  // namespace

void AttachLoadErrorPage(WebKitWebView* web_view, url::Url service_origin) {
  auto* page = new ErrorPageState(web_view, std::move(service_origin));
  g_object_weak_ref(G_OBJECT(web_view), DeletePage, page);
  g_signal_connect(web_view, "load-failed", G_CALLBACK(OnLoadFailed), page);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(OnLoadChanged), page);
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(OnDecidePolicy), page);
  g_signal_connect(web_view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), page);
}

}  // namespace vexmor::platform
