// The navigation callback: every main-frame navigation of a web view, its
// redirects included, is decided by NavigationPolicy.
//
// The engine asks about navigations of every frame alike and does not say
// which frame a navigation is for. So:
//   - link clicks, form submissions, reloads and history navigations are
//     decided when they are asked about, as navigations of the main frame;
//   - other navigations (scripted location changes, frame loads, redirects
//     of those) that the policy would send to the browser over http(s) go
//     ahead until the engine knows the frame: a main-frame response is then
//     refused and its URL handed to the browser, a main-frame load that
//     fails before any response likewise; a frame's load goes on as the page
//     asked.
// Sign-in starts and "mailto"/"tg" URLs are cancelled whatever the frame.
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
