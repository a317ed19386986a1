// Which rule decides a navigation of the window, given the frame it is for
// and what started it. The engine's window-side questions do not say which
// frame a navigation is for; the web process knows it before a request
// leaves. So a navigation may be routed twice: by the window when the engine
// asks about it, and by the web process extension when its main-frame
// request is about to be sent.
//
// RouteNavigation applies these rules in order; the first that applies ends it:
//   route 1, new window: never a navigation of the window; SignIn for a
//            sign-in start (NavigationPolicy's SignIn), else OpenInBrowser
//            (OpenExternal keeps only its own schemes).
//   route 2, frame: a frame loads, follows links, posts and redirects as the
//            page asks (Load), except that a link the user clicked to a
//            "mailto" or "tg" URL goes to its handler (OpenInBrowser).
//   route 3, frame not known: what NavigationPolicy allows loads; anything
//            else is left to the engine and decided once the frame is known
//            (DecideLater): before its main-frame request leaves, or, for a
//            URL the engine cannot show ("mailto", "tg"), when its
//            main-frame load fails.
//   route 4, main frame: NavigationPolicy's outcome.
#pragma once

#include <string>
#include <string_view>

#include "url/url.h"

namespace vexmor {

enum class NavigationFrame {
  Main,
  Subframe,
  Unknown,  // the engine did not say
};

enum class NavigationTrigger {
  LinkClick,       // a link the user activated
  FormSubmission,  // a form submitted, by the user or a script
  Other,           // script, meta refresh, history, reload, server redirect, the shell's own load
  NewWindow,       // window.open, target "_blank", Ctrl-, Shift- or middle-click
};

enum class NavigationRoute {
  Load,           // the engine goes on
  OpenInBrowser,  // refused; the URL goes to OpenExternal
  SignIn,         // refused; a desktop sign-in starts instead
  DecideLater,    // the engine goes on until the frame is known
};

struct NavigationRouting {
  NavigationRoute route;
  std::string_view rule;  // "route N: why", for the debug log
};

NavigationRouting RouteNavigation(const url::Url& requested, const url::Url& service_origin,
                                  NavigationFrame frame, NavigationTrigger trigger);

// "Load", "OpenInBrowser", ... for the debug log.
std::string_view RouteName(NavigationRoute route);

// "<route name> (<rule>)", as the debug log names a routing.
std::string RoutingText(const NavigationRouting& routing);

}  // namespace vexmor
