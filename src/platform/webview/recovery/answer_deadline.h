// The limit on a main-frame load that waits for its response: a load of a
// page the window keeps (core/recovery/load_failure.h) whose response (status and
// headers) has not come within MainFrameAnswerTimeout is stopped, so that a
// host that accepts the connection and stays silent ends in the load error
// page like any other failure. A response that came, however slow its body,
// is never cut. The engine reports a response once it has its headers and
// either the first 512 bytes of the body (to tell its type) or all of it.
//
// The owner passes the view's reports on; stopping the load makes the engine
// report it as cancelled, and StoppedLoad tells that failure apart.
//
// While the page waits on its user (platform/webview/page/waiting_on_user.h:
// one of its dialogs or permission prompts is open) its web process may take
// nothing in, the response included: the limit is held off, and runs in full
// again once the question is answered.
#pragma once

#include <memory>

#include <webkit2/webkit2.h>

#include "platform/webview/page/waiting_on_user.h"

#include "url/url.h"

namespace vexmor::platform {

class AnswerDeadline {
 public:
  AnswerDeadline(WebKitWebView* web_view, url::Url service_origin);
  ~AnswerDeadline();
  AnswerDeadline(const AnswerDeadline&) = delete;
  AnswerDeadline& operator=(const AnswerDeadline&) = delete;

  void OnLoadChanged(WebKitLoadEvent event);
  // The main frame's response came.
  void OnResponse();
  // Whether the main-frame load under way, or the one that failed last, was
  // stopped here.
  bool StoppedLoad() const { return stopped_; }

 private:
  static gboolean OnExpired(gpointer self);

  void Arm();
  void Disarm();
  void OnWaitingChanged(bool waiting);

  WebKitWebView* web_view_;
  url::Url service_origin_;
  WaitingOnUser& waiting_;
  std::shared_ptr<WaitingOnUser::Changed> waiting_watch_;
  guint timer_ = 0;
  bool held_ = false;  // armed while the page waits on its user: runs once it is answered
  bool stopped_ = false;
};

}  // namespace vexmor::platform
