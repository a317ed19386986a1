#include "platform/webview/navigation/navigation_callback.h"

#include <string>

#include "core/assets/local_asset_origin.h"
#include "core/log_url.h"
#include "core/navigation/frame_user_actions.h"
#include "core/navigation/navigation_route.h"
#include "core/settings.h"
#include "platform/webview/navigation/hand_over.h"
#include "platform/webview/navigation/new_window_callback.h"

namespace vexmor::platform {
namespace {

struct NavigationCallback {
  HandOver hand_over;
  FrameUserActions frames;
};

void Log(const char* uri, const NavigationRouting& routing) {
  g_debug("navigation %s: %s", LoggedUrl(uri).c_str(), RoutingText(routing).c_str());
}

// The frame and trigger of a navigation, as far as the window can tell.
std::pair<NavigationFrame, NavigationTrigger> FactsOf(NavigationCallback& callback,
                                                      WebKitNavigationAction* action,
                                                      const char* uri) {
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return {callback.frames.FrameOfLinkClick(uri), NavigationTrigger::LinkClick};
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      // The web process reports only the submissions a user started; a
      // script's form.submit() is judged like any scripted navigation.
      if (!webkit_navigation_action_is_user_gesture(action))
        return {NavigationFrame::Unknown, NavigationTrigger::FormSubmission};
      return {callback.frames.FrameOfFormSubmission(), NavigationTrigger::FormSubmission};
    default:
      return {NavigationFrame::Unknown, NavigationTrigger::Other};
  }
}

// A main-frame load the engine has started, whatever started it.
NavigationRouting RouteMainFrameLoad(NavigationCallback& callback, const url::Url& url) {
  return RouteNavigation(url, callback.hand_over.service_origin(), NavigationFrame::Main,
                         NavigationTrigger::Other);
}

// A URL the shell cannot parse cannot be shown to be the service's own, so
// its navigation is cancelled.
bool DecideNavigation(NavigationCallback& callback, WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri) uri = "";
  // The navigation a close of the window asks the page by: its response is
  // never shown (window_close.h), so it is no page to hand over or log.
  if (uri == LocalAssetUrl(WindowCloseAskPath)) return true;
  auto requested = url::Url::Parse(uri);
  if (!requested) {
    g_debug("navigation %s: not a URL, refused", LoggedUrl(uri).c_str());
    return false;
  }
  const auto [frame, trigger] = FactsOf(callback, action, uri);
  const NavigationRouting routing =
      RouteNavigation(*requested, callback.hand_over.service_origin(), frame, trigger);
  Log(uri, routing);
  // A script clicking links cannot flood the browser either.
  if (webkit_navigation_action_is_user_gesture(action)) {
    callback.hand_over.Act(routing.route, *requested);
  } else {
    callback.hand_over.ActUnprompted(routing.route, *requested);
  }
  return routing.route == NavigationRoute::Load || routing.route == NavigationRoute::DecideLater;
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto& callback = *static_cast<NavigationCallback*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (AsksForNewWindow(action)) {
    OpenNewWindowRequest(action, callback.hand_over);
    webkit_policy_decision_ignore(decision);
  } else if (DecideNavigation(callback, action)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// load-failed is about the main frame only. The load of a request the web
// process extension refused fails on the URI it was rewritten to: the page
// stays, and no error page replaces it. A main-frame load of a URL the
// engine cannot show, left to this moment by route 3, is handed over.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                      gpointer data) {
  if (g_strcmp0(failing_uri, std::string(RefusedNavigationUri).c_str()) == 0) return TRUE;
  if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
    return FALSE;
  auto& callback = *static_cast<NavigationCallback*>(data);
  auto failed = url::Url::Parse(failing_uri ? failing_uri : "");
  if (!failed) return FALSE;
  const NavigationRouting routing = RouteMainFrameLoad(callback, *failed);
  if (routing.route != NavigationRoute::OpenInBrowser && routing.route != NavigationRoute::SignIn)
    return FALSE;  // the engine's own handling
  Log(failing_uri, routing);
  callback.hand_over.ActUnprompted(routing.route, *failed);
  return TRUE;
}

std::string TextOf(WebKitUserMessage* message) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) return {};
  return g_variant_get_string(parameters, nullptr);
}

// What the web process extension refused is judged again here: a web
// process can hand over no more than its page could with a new window.
void OnNavigationRefused(NavigationCallback& callback, const std::string& uri) {
  auto refused = url::Url::Parse(uri);
  if (!refused) return;
  const NavigationRouting routing = RouteMainFrameLoad(callback, *refused);
  g_debug("refused in the web process: %s", LoggedUrl(uri).c_str());
  Log(uri.c_str(), routing);
  callback.hand_over.ActUnprompted(routing.route, *refused);
}

gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto& callback = *static_cast<NavigationCallback*>(data);
  const std::string_view name = webkit_user_message_get_name(message);
  if (name == NavigationRefusedMessage) {
    OnNavigationRefused(callback, TextOf(message));
  } else if (name == FrameLinkClickedMessage) {
    callback.frames.NoteLinkClick(TextOf(message));
  } else if (name == FrameFormSubmittedMessage) {
    callback.frames.NoteFormSubmission();
  } else {
    return FALSE;
  }
  return TRUE;
}

// At the web view's dispose, after its handlers are gone.
void DeleteCallback(gpointer data, GObject*) { delete static_cast<NavigationCallback*>(data); }

}  // namespace

void AttachNavigationCallback(WebKitWebView* web_view, std::unique_ptr<ApplicationHandle> app,
                              url::Url service_origin, Opener& opener) {
  auto* callback =
      new NavigationCallback{HandOver(std::move(app), std::move(service_origin), opener), {}};
  g_object_weak_ref(G_OBJECT(web_view), DeleteCallback, callback);
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(OnDecidePolicy), callback);
  g_signal_connect(web_view, "load-failed", G_CALLBACK(OnLoadFailed), callback);
  g_signal_connect(web_view, "user-message-received", G_CALLBACK(OnUserMessage), callback);
  AttachNewWindowCallback(web_view, callback->hand_over);
}

}  // namespace vexmor::platform
