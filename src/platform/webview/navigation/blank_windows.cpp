/*
 * Gives a page a real but hidden window and waits for it to go somewhere. Open creates the view
 * with a Hidden record, which is the data of its signal handlers and timers. A navigation to an
 * address that is not blank is cancelled here, routed as a new window and passed to the hand-over.
 * That navigation, a close or the end of the web process queues a drop on the main loop, while the
 * lifetime timer drops directly; both paths end in Drop, which frees view and record.
 */
#include "platform/webview/navigation/blank_windows.h"

#include <algorithm>
#include <string>

#include "core/log_url.h"
#include "core/navigation/blank_window.h"
#include "core/navigation/navigation_route.h"
#include "core/settings.h"
#include "platform/webview/page/script_dialogs.h"
#include "platform/webview/page/sign_in_dialog.h"
#include "url/url.h"

namespace vexmor::platform {

struct BlankWindows::Hidden {
  BlankWindows* owner;
  WebKitWebView* view;  // a reference of ours
  // Both are GLib source ids, with 0 for none pending. Drop removes those that are not 0, so no
  // timer can fire on a deleted record.
  guint lifetime = 0;
  guint drop = 0;
};

BlankWindows::BlankWindows(WebKitWebView* opener, HandOver& hand_over)
    : opener_(opener), hand_over_(&hand_over) {}

BlankWindows::~BlankWindows() {
  while (!hidden_.empty()) Drop(hidden_.back());
}

GtkWidget* BlankWindows::Open() {
  if (!hand_over_->AdmitUnprompted("a new window without an address")) return nullptr;
  // Related to the window's view: the same web process, settings and
  // scripts, so the opener can reach into it as into any window it opened.
  auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_related_view(opener_)));
  auto* hidden = new Hidden{this, view};
  DismissScriptDialogs(view);
  RefuseSignIns(view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), hidden);
  g_signal_connect(view, "close", G_CALLBACK(OnClose), hidden);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), hidden);
  hidden->lifetime = g_timeout_add_seconds(static_cast<guint>(BlankWindowLifetime.count()),
                                           OnLifetimeOver, hidden);
  hidden_.push_back(hidden);
  g_debug("new window without an address: hidden until it goes somewhere");
  return GTK_WIDGET(view);
}

// The blank page itself loads; anything else is where the page meant the
// new window to go, and nothing of it loads here.
gboolean BlankWindows::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto& hidden = *static_cast<Hidden*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri) uri = "";
  if (IsBlankAddress(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  if (auto requested = url::Url::Parse(uri)) {
    HandOver& hand_over = *hidden.owner->hand_over_;
    const NavigationRouting routing =
        RouteNavigation(*requested, hand_over.service_origin(), NavigationFrame::Unknown,
                        NavigationTrigger::NewWindow);
    g_debug("new window sent to %s: %s", LoggedUrl(uri).c_str(), RoutingText(routing).c_str());
    // Its open was counted already.
    hand_over.Act(routing.route, *requested);
  }
  // Also reached when the address did not parse: nothing is handed over then, but the window still
  // goes.
  hidden.owner->DropLater(hidden);
  return TRUE;
}

void BlankWindows::OnClose(WebKitWebView*, gpointer hidden) {
  auto& window = *static_cast<Hidden*>(hidden);
  window.owner->DropLater(window);
}

void BlankWindows::OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer hidden) {
  auto& window = *static_cast<Hidden*>(hidden);
  window.owner->DropLater(window);
}

gboolean BlankWindows::OnLifetimeOver(gpointer hidden) {
  auto* window = static_cast<Hidden*>(hidden);
  // GLib removes this source itself on G_SOURCE_REMOVE. The id is cleared first so that Drop does
  // not remove it as well; a drop still queued is removed there. The record is gone once Drop
  // returns.
  window->lifetime = 0;
  g_debug("new window without an address went nowhere: dropped");
  window->owner->Drop(window);
  return G_SOURCE_REMOVE;
}

gboolean BlankWindows::OnDropDue(gpointer hidden) {
  auto* window = static_cast<Hidden*>(hidden);
  window->drop = 0;
  window->owner->Drop(window);
  return G_SOURCE_REMOVE;
}

void BlankWindows::DropLater(Hidden& hidden) {
  // One idle source at most: if a page navigates away and then calls w.close() before the main
  // loop is idle, the second call finds drop set and adds nothing. A second source would overwrite
  // the first id, and the one Drop no longer knew of would run on a deleted record.
  if (!hidden.drop) hidden.drop = g_idle_add(OnDropDue, &hidden);
}

void BlankWindows::Drop(Hidden* hidden) {
  std::erase(hidden_, hidden);
  if (hidden->lifetime) g_source_remove(hidden->lifetime);
  if (hidden->drop) g_source_remove(hidden->drop);
  // Disconnected before the destroy, so that no signal raised while the view is torn down reaches
  // the record. Our own reference keeps the view valid until the unref.
  g_signal_handlers_disconnect_by_data(hidden->view, hidden);
  gtk_widget_destroy(GTK_WIDGET(hidden->view));
  g_object_unref(hidden->view);
  delete hidden;
}

}  // namespace vexmor::platform
