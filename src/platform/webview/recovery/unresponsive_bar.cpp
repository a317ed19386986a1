/*
 * Watches whether the web process responds and shows an info bar when it has not done so for a set
 * delay. Two inputs drive it, the engine's responsiveness property and the page's waiting state,
 * and both act on one heap-allocated state through a single timer. The timer's end checks both
 * inputs again before the bar appears, and a response to the bar may start the timer anew. The
 * state lives as long as the signal connection on the web view.
 */
#include "platform/webview/recovery/unresponsive_bar.h"

#include <chrono>
#include <memory>
#include <string>

#include "core/settings.h"
#include "core/ui_texts.h"
#include "platform/webview/window_content.h"

namespace vexmor::platform {
namespace {

// Positive, because GTK keeps negative response ids for its own, such as GTK_RESPONSE_CLOSE.
enum Response { Wait = 1, Reload = 2 };

struct UnresponsiveBar {
  WebKitWebView* web_view;
  WaitingOnUser* waiting;
  std::shared_ptr<WaitingOnUser::Changed> waiting_watch;
  GtkWidget* bar = nullptr;  // made the first time it is offered; null once destroyed
  GtkWidget* wait = nullptr;
  // The pending offer's source id; 0 means no offer is pending.
  guint timer = 0;
};

void CancelOffer(UnresponsiveBar& state) {
  if (state.timer) g_source_remove(state.timer);
  state.timer = 0;
}

void Hide(UnresponsiveBar& state) {
  if (state.bar) gtk_widget_hide(state.bar);
}

void OnResponse(GtkInfoBar*, gint response, gpointer data);
void OfferAfter(UnresponsiveBar& state, std::chrono::milliseconds delay);

void MakeBar(UnresponsiveBar& state) {
  state.bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(state.bar), GTK_MESSAGE_WARNING);
  GtkWidget* label = gtk_label_new(std::string(texts::PageNotAnswering).c_str());
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(state.bar))), label);
  state.wait = gtk_info_bar_add_button(GTK_INFO_BAR(state.bar),
                                       std::string(texts::PageNotAnsweringWait).c_str(), Wait);
  gtk_info_bar_add_button(GTK_INFO_BAR(state.bar),
                          std::string(texts::PageNotAnsweringReload).c_str(), Reload);
  g_signal_connect(state.bar, "response", G_CALLBACK(OnResponse), &state);
  // Sets `bar` to null when GTK destroys the widget, so the next offer builds a new one instead of
  // using a dangling pointer.
  g_object_add_weak_pointer(G_OBJECT(state.bar), reinterpret_cast<gpointer*>(&state.bar));
  gtk_box_pack_start(TopBars(state.web_view), state.bar, FALSE, FALSE, 0);
}

void Offer(UnresponsiveBar& state) {
  if (!state.bar) MakeBar(state);
  gtk_widget_show_all(state.bar);
  // The page takes no input now; the keyboard goes to the bar, on the choice
  // that changes nothing.
  gtk_widget_grab_focus(state.wait);
}

gboolean OnOfferDue(gpointer data) {
  auto& state = *static_cast<UnresponsiveBar*>(data);
  // Returning G_SOURCE_REMOVE ends this source, so its id is dropped first; a later CancelOffer
  // would otherwise try to remove a source that no longer exists.
  state.timer = 0;
  if (!webkit_web_view_get_is_web_process_responsive(state.web_view) && !state.waiting->waiting())
    Offer(state);
  return G_SOURCE_REMOVE;
}

void OfferAfter(UnresponsiveBar& state, std::chrono::milliseconds delay) {
  // One timer at most: a new delay replaces the one still running and counts from zero.
  CancelOffer(state);
  state.timer = g_timeout_add(static_cast<guint>(delay.count()), OnOfferDue, &state);
}

void OnResponse(GtkInfoBar*, gint response, gpointer data) {
  auto& state = *static_cast<UnresponsiveBar*>(data);
  Hide(state);
  gtk_widget_grab_focus(GTK_WIDGET(state.web_view));
  // A response that is neither Reload nor Wait leaves the bar hidden and starts no timer.
  if (response == Reload) {
    CancelOffer(state);
    webkit_web_view_terminate_web_process(state.web_view);
  } else if (response == Wait) {
    OfferAfter(state, UnresponsiveOfferAgainDelay);
  }
}

void OnResponsiveChanged(GObject*, GParamSpec*, gpointer data) {
  auto& state = *static_cast<UnresponsiveBar*>(data);
  if (webkit_web_view_get_is_web_process_responsive(state.web_view) || state.waiting->waiting()) {
    CancelOffer(state);
    Hide(state);
  } else {
    OfferAfter(state, UnresponsiveOfferDelay);
  }
}

// The page starts waiting on the user. Answered, it has its time again to
// take what it was sent meanwhile.
void OnWaitingChanged(UnresponsiveBar& state, bool waiting) {
  CancelOffer(state);
  Hide(state);
  // The property may have stayed false throughout the wait, and then no notify comes to start the
  // count, so it starts here with the full delay.
  if (!waiting && !webkit_web_view_get_is_web_process_responsive(state.web_view))
    OfferAfter(state, UnresponsiveOfferDelay);
}

// Runs when the signal connection is dropped, at the latest with the web view. The timer and the
// weak pointer both hold addresses in the state, so they go before it is freed.
void DeleteBar(gpointer data, GClosure*) {
  auto* state = static_cast<UnresponsiveBar*>(data);
  CancelOffer(*state);
  if (state->bar)
    g_object_remove_weak_pointer(G_OBJECT(state->bar), reinterpret_cast<gpointer*>(&state->bar));
  delete state;
}

}  // namespace

void AttachUnresponsiveBar(WebKitWebView* web_view) {
  WaitingOnUser& waiting = WaitingOnUserOf(web_view);
  auto* state = new UnresponsiveBar{web_view, &waiting, nullptr};
  state->waiting_watch = std::make_shared<WaitingOnUser::Changed>(
      [state](bool waiting) { OnWaitingChanged(*state, waiting); });
  waiting.Watch(state->waiting_watch);
  g_signal_connect_data(web_view, "notify::is-web-process-responsive",
                        G_CALLBACK(OnResponsiveChanged), state, DeleteBar, GConnectFlags{});
}

}  // namespace vexmor::platform
