/*
 * Answers WebKit's decide-policy signal for navigations. A request for a new window goes to
 * OpenNewWindowRequest and is never loaded in this view; any other goes through Decide, which asks
 * NavigationPolicy and, when the answer is not Allow, may open the browser or start the sign-in
 * before refusing. OnDecidePolicy then settles the decision with use or ignore.
 */
#include "platform/navigation_callback.h"

#include "core/navigation_policy.h"
#include "core/sign_in_start.h"
#include "platform/new_window_callback.h"

namespace vexmor::platform {
namespace {

struct NavigationCallback {
  std::unique_ptr<ApplicationHandle> app;
  url::Url service_origin;
  Opener* opener;
};

// Whether the navigation may proceed. A URL the shell cannot parse cannot be
// shown to be the service's own, so it is cancelled.
bool Decide(NavigationCallback& callback, const char* uri) {
  auto requested = url::Url::Parse(uri ? uri : "");
  if (!requested) return false;
  switch (NavigationPolicy(*requested, callback.service_origin)) {
    case NavigationDecision::Allow:
      return true;
    case NavigationDecision::OpenInBrowser:
      OpenExternal(*requested, *callback.opener);
      return false;
    case NavigationDecision::SignIn:
      // The navigation is cancelled whatever the start did.
      StartDesktopSignIn(*callback.app, callback.service_origin, *callback.opener);
      return false;
  }
  // Reached only by a value outside the three cases, which cancels the navigation.
  return false;
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  // FALSE leaves new-window and response decisions to other handlers or WebKit's default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  auto* callback = static_cast<NavigationCallback*>(data);
  // Tested before Decide, since an allowed URL would otherwise load in this view in place of the
  // page that asked for a new window.
  if (AsksForNewWindow(action)) {
    OpenNewWindowRequest(action, *callback->opener);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (Decide(*callback, uri)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // TRUE stops further handlers from deciding a navigation that is already settled.
  return TRUE;
}

void DeleteCallback(gpointer data, GClosure*) { delete static_cast<NavigationCallback*>(data); }

}  // namespace

void AttachNavigationCallback(WebKitWebView* web_view, std::unique_ptr<ApplicationHandle> app,
                              url::Url service_origin, Opener& opener) {
  g_signal_connect_data(web_view, "decide-policy", G_CALLBACK(OnDecidePolicy),
                        new NavigationCallback{std::move(app), std::move(service_origin), &opener},
                        DeleteCallback, GConnectFlags{});
}

}  // namespace vexmor::platform
