/*
 * Turns the navigation policy's outcome into a route, which the trigger and the frame can
 * override. The policy is asked once at the start; new windows are settled next, then subframes
 * and unknown frames, and what remains follows the policy. The result carries the text of the rule
 * that chose it, which the debug text joins to the route's name.
 */
#include "core/navigation/navigation_route.h"

#include "core/navigation/navigation_policy.h"
#include "core/open_external.h"
#include "core/settings.h"

namespace vexmor {
namespace {

NavigationRoute RouteOf(NavigationDecision decision) {
  switch (decision) {
    case NavigationDecision::Allow:
      return NavigationRoute::Load;
    case NavigationDecision::OpenInBrowser:
      return NavigationRoute::OpenInBrowser;
    case NavigationDecision::SignIn:
      return NavigationRoute::SignIn;
  }
  // Reached only for a value outside the enumeration, which is then kept out of the window.
  return NavigationRoute::OpenInBrowser;
}

}  // namespace

NavigationRouting RouteNavigation(const url::Url& requested, const url::Url& service_origin,
                                  NavigationFrame frame, NavigationTrigger trigger) {
  const NavigationDecision decision = NavigationPolicy(requested, service_origin);
  // Tested before the frame, so a new window asked for by a subframe takes route 1 too.
  if (trigger == NavigationTrigger::NewWindow) {
    // Allow also becomes OpenInBrowser here: even a service page does not load in this window when
    // a new one was asked for.
    return {decision == NavigationDecision::SignIn ? NavigationRoute::SignIn
                                                   : NavigationRoute::OpenInBrowser,
            "route 1: a new window opens in the browser"};
  }
  switch (frame) {
    case NavigationFrame::Subframe:
      // Only a click qualifies; a script that sends the frame to a "tg" URL gets Load.
      if (trigger == NavigationTrigger::LinkClick && IsHandedOverScheme(requested.scheme()))
        return {NavigationRoute::OpenInBrowser,
                "route 2: a clicked link in a frame to its handler"};
      return {NavigationRoute::Load, "route 2: a frame loads as the page asks"};
    case NavigationFrame::Unknown:
      // Allow can be acted on at once, since routes 2 and 4 would both give Load for it.
      if (decision == NavigationDecision::Allow)
        return {NavigationRoute::Load, "route 3: allowed in any frame"};
      return {NavigationRoute::DecideLater, "route 3: decided once the frame is known"};
    case NavigationFrame::Main:
      break;
  }
  return {RouteOf(decision), "route 4: the main frame, by the navigation policy"};
}

std::string RoutingText(const NavigationRouting& routing) {
  return std::string(RouteName(routing.route)) + " (" + std::string(routing.rule) + ")";
}

// The names are literals, so the returned view stays valid for the whole run.
std::string_view RouteName(NavigationRoute route) {
  switch (route) {
    case NavigationRoute::Load:
      return "Load";
    case NavigationRoute::OpenInBrowser:
      return "OpenInBrowser";
    case NavigationRoute::SignIn:
      return "SignIn";
    case NavigationRoute::DecideLater:
      return "DecideLater";
  }
  return "?";
}

}  // namespace vexmor
