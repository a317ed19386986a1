// The navigation callback: every navigation the engine asks about is routed
// by RouteNavigation (core/navigation/navigation_route.h), with the frame when it is
// known:
//   - a link click or a form submission is the main frame's unless the web
//     process extension reported it as a frame's just before; it is decided
//     when the engine asks, so a refused one leaves the page's requests
//     under way alone;
//   - for any other navigation the engine does not say the frame: what the
//     policy would not allow goes on to the web process extension, which
//     judges the main frame's request before it leaves and reports what it
//     refused; a main-frame load of a URL the engine cannot show ("mailto",
//     "tg") is handed over when it fails;
//   - Ctrl-, Shift- and middle-clicked links are new-window requests.
// Every decision is logged at debug level with its rule.
#pragma once

#include <memory>

#include <webkit2/webkit2.h>

#include "core/open_external.h"
#include "core/window_requests.h"
#include "url/url.h"

namespace vexmor::platform {

// Also attaches the new-window callback, which shares the hand-over. The
// callbacks own `app` and `service_origin`; `opener` must outlive the web
// view.
void AttachNavigationCallback(WebKitWebView* web_view, std::unique_ptr<ApplicationHandle> app,
                              url::Url service_origin, Opener& opener);

}  // namespace vexmor::platform
