/*
 * Keeps one GLib timeout for the load under way: load reports start or clear it, and its expiry
 * stops the load. The limit is ticking (timer_), held (held_) or off, never both of the first two.
 * stopped_ outlives the timer, until the next load starts, so the failure handler can still read
 * it.
 */
#include "platform/webview/recovery/answer_deadline.h"

#include <optional>

#include "core/recovery/load_failure.h"
#include "core/settings.h"

namespace vexmor::platform {

AnswerDeadline::AnswerDeadline(WebKitWebView* web_view, url::Url service_origin)
    : web_view_(web_view),
      service_origin_(std::move(service_origin)),
      waiting_(WaitingOnUserOf(web_view)),
      waiting_watch_(std::make_shared<WaitingOnUser::Changed>(
          [this](bool waiting) { OnWaitingChanged(waiting); })) {
  waiting_.Watch(waiting_watch_);
}

// The timeout carries a raw pointer to this object, so it must not outlive it.
AnswerDeadline::~AnswerDeadline() { Disarm(); }

void AnswerDeadline::OnLoadChanged(WebKitLoadEvent event) {
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      stopped_ = false;
      Arm();
      break;
    case WEBKIT_LOAD_REDIRECTED:  // an answer; the new request gets its own time
      Arm();
      break;
    case WEBKIT_LOAD_COMMITTED:
    case WEBKIT_LOAD_FINISHED:
      Disarm();
      break;
  }
}

void AnswerDeadline::OnResponse() { Disarm(); }

void AnswerDeadline::Arm() {
  Disarm();
  if (waiting_.waiting()) {
    held_ = true;
    return;
  }
  const char* uri = webkit_web_view_get_uri(web_view_);
  const std::optional<url::Url> url = url::Url::Parse(uri ? uri : "");
  if (!url || !IsShownInWindow(*url, service_origin_)) return;
  timer_ =
      g_timeout_add_seconds(static_cast<guint>(MainFrameAnswerTimeout.count()), OnExpired, this);
}

void AnswerDeadline::Disarm() {
  if (timer_) g_source_remove(timer_);
  timer_ = 0;
  held_ = false;
}

// A load with no timer running, such as one already answered, is not held, so closing the question
// starts nothing for it. held_ is set after Disarm, which clears it.
void AnswerDeadline::OnWaitingChanged(bool waiting) {
  if (waiting && timer_) {
    Disarm();
    held_ = true;
  } else if (!waiting && held_) {
    Arm();
  }
}

gboolean AnswerDeadline::OnExpired(gpointer self) {
  auto* deadline = static_cast<AnswerDeadline*>(self);
  // GLib drops this source on return; a kept id would make a later Disarm remove it again.
  deadline->timer_ = 0;
  // Set before the stop, so that a failure reported during that call already sees it.
  deadline->stopped_ = true;
  webkit_web_view_stop_loading(deadline->web_view_);
  return G_SOURCE_REMOVE;
}

}  // namespace vexmor::platform
