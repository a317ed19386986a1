#include "platform/webview/recovery/load_error_page.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/log_url.h"
#include "core/recovery/error_answer.h"
#include "core/recovery/load_failure.h"
#include "core/recovery/shell_pages.h"
#include "core/settings.h"
#include "platform/webview/recovery/answer_deadline.h"
#include "platform/webview/recovery/load_retry.h"
#include "platform/webview/recovery/shell_page.h"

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

// The main-frame answer of the load under way, as its response decision saw it.
struct Answer {
  unsigned status;
  std::optional<std::chrono::seconds> retry_after;
  AnswerHeaders headers;
  bool replaced;  // the shell's page goes in its place: the engine was told to ignore it
};

struct ErrorPageState {
  ErrorPageState(WebKitWebView* view, url::Url origin)
      : web_view(view),
        service_origin(origin),
        deadline(view, std::move(origin)),
        retry([this] { OnReachable(); }) {}
  ~ErrorPageState() { CancelProxyLookup(); }

  void OnReachable() {
    if ((shown || sent_page_retried) && !page_pending) webkit_web_view_reload(web_view);
  }

  void CancelProxyLookup() {
    if (!proxy_lookup) return;
    g_cancellable_cancel(proxy_lookup);
    g_clear_object(&proxy_lookup);
  }

  struct Shown {
    std::string uri;
    LoadFailure failure;
    bool document_alive = true;  // false once the web process that showed it is gone
  };

  WebKitWebView* web_view;
  url::Url service_origin;
  std::optional<Shown> shown;  // the failed page the load error page stands for
  bool page_pending = false;   // the load error page was asked for and has not committed
  std::optional<Answer> answer;
  // The service's own page for a status that passes by itself (a 503 with a
  // body) shows, and is reloaded on the schedule.
  bool sent_page_retried = false;
  GCancellable* proxy_lookup = nullptr;
  AnswerDeadline deadline;
  LoadRetry retry;
};

void Show(ErrorPageState& page, const url::Url& failed, const std::string& uri,
          const LoadFailure& failure, std::optional<std::chrono::seconds> retry_after) {
  const bool same_page = page.shown && page.shown->uri == uri;
  if (!same_page) page.retry.Start(failed);
  page.retry.SetRetryAfter(retry_after);
  // A try that failed as before leaves the page exactly as it is.
  if (same_page && page.shown->failure == failure && page.shown->document_alive &&
      !page.page_pending)
    return;
  page.shown = ErrorPageState::Shown{uri, failure};
  page.page_pending = true;
  ShowShellPage(page.web_view, LoadErrorPage(failure, failed), uri.c_str(), LoadErrorPagePath);
}

// A failure that may be the proxy's is shown once the system's resolver has
// said whether the page goes through one, as the engine asked it.
struct ProxyQuestion {
  ErrorPageState* page;
  url::Url failed;
  std::string uri;
  LoadFailure failure;
  std::optional<std::chrono::seconds> retry_after;
};

void OnProxyLookedUp(GObject* resolver, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ProxyQuestion> question(static_cast<ProxyQuestion*>(data));
  GError* error = nullptr;
  gchar** proxies = g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(resolver), result, &error);
  // A cancelled lookup belongs to a load that moved on, or a page that is gone.
  const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  if (cancelled) return;
  const bool proxied = proxies && proxies[0] && std::string_view(proxies[0]) != "direct://";
  g_strfreev(proxies);
  ErrorPageState& page = *question->page;
  g_clear_object(&page.proxy_lookup);
  if (proxied) question->failure = LoadFailure{LoadFailureKind::ProxyRefused};
  Show(page, question->failed, question->uri, question->failure, question->retry_after);
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                      gpointer data) {
  auto& page = *static_cast<ErrorPageState*>(data);
  const std::optional<url::Url> failed = url::Url::Parse(failing_uri ? failing_uri : "");
  if (!failed || !IsShownInWindow(*failed, page.service_origin)) return FALSE;
  g_debug("load: %s failed: %s %d", LoggedUrl(failing_uri).c_str(),
          g_quark_to_string(error->domain), error->code);
  const LoadStop stop = page.deadline.StoppedLoad() ? LoadStop::NoAnswerInTime : LoadStop::ByEngine;
  LoadFailure failure{LoadFailureKind::NotAnswering};
  AnswerHeaders headers = AnswerHeaders::Some;
  std::optional<std::chrono::seconds> retry_after;
  if (page.answer && page.answer->replaced) {  // the load the response decision ignored
    failure = LoadFailure{LoadFailureKind::ErrorAnswer, page.answer->status};
    headers = page.answer->headers;
    retry_after = page.answer->retry_after;
  } else {
    const std::optional<LoadFailureKind> kind =
        ClassifyLoadError(g_quark_to_string(error->domain), error->code, stop);
    if (!kind) return FALSE;
    failure.kind = *kind;
  }
  if (!IsProxysFailure(failure, stop, headers)) {
    Show(page, *failed, failing_uri, failure, retry_after);
    return TRUE;
  }
  page.CancelProxyLookup();
  page.proxy_lookup = g_cancellable_new();
  g_proxy_resolver_lookup_async(
      g_proxy_resolver_get_default(), failing_uri, page.proxy_lookup, OnProxyLookedUp,
      new ProxyQuestion{&page, *failed, failing_uri, failure, retry_after});
  return TRUE;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& page = *static_cast<ErrorPageState*>(data);
  page.deadline.OnLoadChanged(event);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      page.answer.reset();
      page.CancelProxyLookup();
      page.retry.Pause();
      break;
    case WEBKIT_LOAD_COMMITTED:
      if (page.page_pending) {
        page.page_pending = false;
      } else if (page.answer && RetriesAnswerByItself(page.answer->status)) {
        // The service's page for a status that passes: shown, and reloaded
        // on the schedule, which runs on from the first such answer.
        if (page.shown || !page.sent_page_retried)
          page.retry.Start(*url::Url::Parse(webkit_web_view_get_uri(page.web_view)));
        page.shown.reset();
        page.sent_page_retried = true;
        page.retry.SetRetryAfter(page.answer->retry_after);
      } else {  // another page took its place
        page.shown.reset();
        page.sent_page_retried = false;
        page.retry.Stop();
      }
      break;
    case WEBKIT_LOAD_FINISHED:
      if (page.page_pending) break;
      if ((page.shown && RetriesByItself(page.shown->failure)) || page.sent_page_retried)
        page.retry.Resume();
      break;
    case WEBKIT_LOAD_REDIRECTED:
      break;
  }
}

std::size_t HeaderCount(SoupMessageHeaders* headers) {
  std::size_t count = 0;
  if (headers)
    soup_message_headers_foreach(
        headers, [](const char*, const char*, gpointer n) { ++*static_cast<std::size_t*>(n); },
        &count);
  return count;
}

// The main frame's answer: noted for the deadline and the retries, and an
// error answer with nothing to show is ignored, so the load fails and the
// shell's page takes its place (never a download, never a blank window).
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return FALSE;
  auto& page = *static_cast<ErrorPageState*>(data);
  page.deadline.OnResponse();
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
  const std::optional<url::Url> url = url::Url::Parse(webkit_uri_response_get_uri(response));
  if (!url || !IsShownInWindow(*url, page.service_origin)) return FALSE;
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* retry_after =
      headers ? soup_message_headers_get_one(headers, "Retry-After") : nullptr;
  const unsigned status = webkit_uri_response_get_status_code(response);
  const EngineShows shows =
      webkit_response_policy_decision_is_mime_type_supported(response_decision) ? EngineShows::Yes
                                                                                : EngineShows::No;
  const BodyKnownEmpty empty =
      headers && soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
              soup_message_headers_get_content_length(headers) == 0
          ? BodyKnownEmpty::Yes
          : BodyKnownEmpty::No;
  page.answer = Answer{
      status,
      retry_after ? ParseRetryAfter(retry_after, std::chrono::system_clock::now()) : std::nullopt,
      HeaderCount(headers) ? AnswerHeaders::Some : AnswerHeaders::None,
      ShowsShellPageForAnswer(status, shows, empty)};
  if (!page.answer->replaced) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto& page = *static_cast<ErrorPageState*>(data);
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
