#include "platform/webview/navigation_callback.h"

#include "core/navigation_policy.h"
#include "core/sign_in_start.h"
#include "platform/webview/download_callback.h"
#include "platform/webview/new_window_callback.h"

namespace vexmor::platform {
namespace {

struct NavigationCallback {
  std::unique_ptr<ApplicationHandle> app;
  url::Url service_origin;
  Opener* opener;
};

enum class Verdict { Use, Ignore, DecideWhenFrameKnown };

// Navigation types that only a user's action in the page starts.
bool IsUserNavigation(WebKitNavigationAction* action) {
  return webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_OTHER;
}

// The navigation is cancelled whatever the start did.
void StartSignIn(NavigationCallback& callback) {
  StartDesktopSignIn(*callback.app, callback.service_origin, *callback.opener);
}

// A URL the shell cannot parse cannot be shown to be the service's own, so
// its navigation is cancelled.
Verdict DecideNavigation(NavigationCallback& callback, WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  auto requested = url::Url::Parse(uri ? uri : "");
  if (!requested) return Verdict::Ignore;
  switch (NavigationPolicy(*requested, callback.service_origin)) {
    case NavigationDecision::Allow:
      return Verdict::Use;
    case NavigationDecision::SignIn:
      StartSignIn(callback);
      return Verdict::Ignore;
    case NavigationDecision::OpenInBrowser:
      if (requested->IsHttpOrHttps() && !IsUserNavigation(action)) return Verdict::DecideWhenFrameKnown;
      OpenExternal(*requested, *callback.opener);
      return Verdict::Ignore;
  }
  return Verdict::Ignore;
}

// Whether a main-frame load of `uri` is one the browser should have: when it
// is, the URL is handed over.
bool HandOverMainFrameLoad(NavigationCallback& callback, const char* uri) {
  auto requested = url::Url::Parse(uri ? uri : "");
  if (!requested ||
      NavigationPolicy(*requested, callback.service_origin) != NavigationDecision::OpenInBrowser)
    return false;
  OpenExternal(*requested, *callback.opener);
  return true;
}

gboolean OnNavigationAction(NavigationCallback& callback, WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (AsksForNewWindow(action)) {
    OpenNewWindowRequest(action, *callback.opener);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (DecideNavigation(callback, action) == Verdict::Ignore) {
    webkit_policy_decision_ignore(decision);
  } else {
    webkit_policy_decision_use(decision);
  }
  return TRUE;
}

gboolean OnResponse(NavigationCallback& callback, WebKitPolicyDecision* decision) {
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
  const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
  if (!HandOverMainFrameLoad(callback, uri)) return DownloadUnshowableResponse(response);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  auto& callback = *static_cast<NavigationCallback*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      return OnNavigationAction(callback, decision);
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      return OnResponse(callback, decision);
    default:
      return FALSE;
  }
}

// load-failed is about the main frame only. A load that failed before any
// response (an unreachable host) is handed over in the same way; a load the
// shell itself refused or that was cancelled is not.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                      gpointer data) {
  if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
    return FALSE;
  // Handing over also keeps the engine from replacing the page with its
  // error page.
  return HandOverMainFrameLoad(*static_cast<NavigationCallback*>(data), failing_uri);
}

void DeleteCallback(gpointer data, GClosure*) { delete static_cast<NavigationCallback*>(data); }

}  // namespace

void AttachNavigationCallback(WebKitWebView* web_view, std::unique_ptr<ApplicationHandle> app,
                              url::Url service_origin, Opener& opener) {
  auto* callback = new NavigationCallback{std::move(app), std::move(service_origin), &opener};
  g_signal_connect_data(web_view, "decide-policy", G_CALLBACK(OnDecidePolicy), callback,
                        DeleteCallback, GConnectFlags{});
  g_signal_connect(web_view, "load-failed", G_CALLBACK(OnLoadFailed), callback);
}

}  // namespace vexmor::platform
