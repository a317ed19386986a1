// The navigation callback: every main-frame navigation of a web view, its
// redirects included, is decided by NavigationPolicy.
#pragma once

#include <memory>

#include <webkit2/webkit2.h>

#include "core/open_external.h"
#include "core/window_requests.h"
#include "url/url.h"

namespace vexmor::platform {

// The callback owns `app` and `service_origin`; `opener` must outlive the
// web view.
void AttachNavigationCallback(WebKitWebView* web_view, std::unique_ptr<ApplicationHandle> app,
                              url::Url service_origin, Opener& opener);

}  // namespace vexmor::platform
