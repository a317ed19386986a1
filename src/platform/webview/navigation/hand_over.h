// Where the window sends what it does not load: the system's default
// handler, or a desktop sign-in. One per web view, shared by its navigation
// and new-window callbacks.
#pragma once

#include <memory>
#include <string_view>

#include "core/navigation/navigation_route.h"
#include "core/navigation/open_rate_limit.h"
#include "core/open_external.h"
#include "core/window_requests.h"
#include "url/url.h"

namespace vexmor::platform {

class HandOver {
 public:
  // `opener` must outlive the hand-over.
  HandOver(std::unique_ptr<ApplicationHandle> app, url::Url service_origin, Opener& opener);

  const url::Url& service_origin() const { return service_origin_; }

  // OpenInBrowser hands `url` to OpenExternal, SignIn starts a desktop sign-in
  // (nothing of `url` is passed on); other routes do nothing.
  void Act(NavigationRoute route, const url::Url& url);

  // The same for what no click in the main frame asked for (new windows,
  // refusals the web process reports): dropped beyond the rate limit.
  void ActUnprompted(NavigationRoute route, const url::Url& url);

  // Whether one more unprompted open (`what`, for the debug log) is within
  // the rate limit; an admitted one counts.
  bool AdmitUnprompted(std::string_view what);

 private:
  std::unique_ptr<ApplicationHandle> app_;
  url::Url service_origin_;
  Opener* opener_;
  OpenRateLimit unprompted_;
};

}  // namespace vexmor::platform
