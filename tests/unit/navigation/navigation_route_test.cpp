/*
 * Checks the decision on where a navigation goes: loaded in the window, opened in the browser,
 * turned into the desktop sign-in, or put off until more is known. The decision takes the
 * requested URL, the service's origin, the frame and what triggered the navigation. Four numbered
 * rules cover the combinations, and the table is grouped by them. A new window is settled before
 * the frame is looked at, so the frame matters for the other triggers alone. Each row checks both
 * the route and the rule that produced it.
 */
#include "core/navigation/navigation_route.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

using enum NavigationRoute;
using Frame = NavigationFrame;
using Trigger = NavigationTrigger;

// One navigation and its expected outcome. The first field is printed when the row fails.
struct RouteCase {
  const char* why;
  const char* url;
  Frame frame;
  Trigger trigger;
  NavigationRoute expected;
  // Checked as well as the route, because different rules can give the same route: Load comes from
  // rules 2, 3 and 4 below.
  const char* rule;  // the rule's number, as the debug log names it
};

// The same Google sign-in start shows how the frame changes the answer: SignIn in a new window or
// the main frame, Load in a subframe, DecideLater while the frame is unknown. In a subframe the
// trigger matters too: a clicked mailto link goes to the browser route, but a mailto src or form
// action gives Load. With an unknown frame, the rows that load are those that need no frame to
// decide: the service's ordinary pages and the shell's own page. A foreign URL waits, since it
// would load in a subframe but leave from the main frame.
TEST(RouteNavigation, EachFrameAndTrigger) {
  // One origin serves all rows, so "foreign" in them means foreign to this host. The assertion has
  // to come first because the loop dereferences the optional.
  const auto origin = url::Url::Parse("https://vexmor.com");
  ASSERT_TRUE(origin);
  const RouteCase cases[] = {
      // route 1: new windows, whatever the frame
      {"a service page opens in the browser", "https://vexmor.com/console", Frame::Unknown,
       Trigger::NewWindow, OpenInBrowser, "route 1"},
      {"a foreign page too", "https://example.com/", Frame::Main, Trigger::NewWindow, OpenInBrowser,
       "route 1"},
      {"a sign-in start starts the desktop sign-in", "https://vexmor.com/api/auth/google/start",
       Frame::Unknown, Trigger::NewWindow, SignIn, "route 1"},
      {"even from a frame", "https://vexmor.com/api/auth/github/start", Frame::Subframe,
       Trigger::NewWindow, SignIn, "route 1"},
      {"about:blank goes to OpenExternal, which drops it", "about:blank", Frame::Unknown,
       Trigger::NewWindow, OpenInBrowser, "route 1"},
      // route 2: frames
      {"a foreign frame's link", "https://pay.example/next", Frame::Subframe, Trigger::LinkClick,
       Load, "route 2"},
      {"a foreign frame's post", "https://pay.example/post", Frame::Subframe,
       Trigger::FormSubmission, Load, "route 2"},
      {"a frame's redirect", "https://pay.example/r", Frame::Subframe, Trigger::Other, Load,
       "route 2"},
      {"a sign-in start in a frame is an ordinary page", "https://vexmor.com/api/auth/google/start",
       Frame::Subframe, Trigger::Other, Load, "route 2"},
      {"a clicked sign-in link in a frame too", "https://vexmor.com/api/auth/google/start",
       Frame::Subframe, Trigger::LinkClick, Load, "route 2"},
      {"a clicked mailto link in a frame goes to its handler", "mailto:a@example.org",
       Frame::Subframe, Trigger::LinkClick, OpenInBrowser, "route 2"},
      {"a clicked tg link in a frame too", "tg://resolve?domain=x", Frame::Subframe,
       Trigger::LinkClick, OpenInBrowser, "route 2"},
      {"a frame whose src is mailto is left alone", "mailto:a@example.org", Frame::Subframe,
       Trigger::Other, Load, "route 2"},
      {"a mailto form action in a frame too", "mailto:a@example.org", Frame::Subframe,
       Trigger::FormSubmission, Load, "route 2"},
      // route 3: the engine did not say which frame
      {"an allowed page loads", "https://vexmor.com/console", Frame::Unknown, Trigger::Other, Load,
       "route 3"},
      {"a foreign page waits for its request", "https://example.com/far?z=1", Frame::Unknown,
       Trigger::Other, DecideLater, "route 3"},
      {"a sign-in start waits for its request", "https://vexmor.com/api/auth/google/start",
       Frame::Unknown, Trigger::Other, DecideLater, "route 3"},
      {"mailto waits for its main-frame load to fail", "mailto:a@example.org", Frame::Unknown,
       Trigger::Other, DecideLater, "route 3"},
      {"a script's form post to a foreign host waits for its request", "https://example.com/post",
       Frame::Unknown, Trigger::FormSubmission, DecideLater, "route 3"},
      {"a script's form post to the service loads", "https://vexmor.com/save", Frame::Unknown,
       Trigger::FormSubmission, Load, "route 3"},
      {"the shell's own local page", "vexmor://app.localhost/", Frame::Unknown, Trigger::Other,
       Load, "route 3"},
      {"a local server under the asset host's name", "http://app.localhost:8080/", Frame::Unknown,
       Trigger::Other, DecideLater, "route 3"},
      // route 4: the main frame
      {"a clicked foreign link", "https://example.com/", Frame::Main, Trigger::LinkClick,
       OpenInBrowser, "route 4"},
      {"a form posted to a foreign host", "https://example.com/post", Frame::Main,
       Trigger::FormSubmission, OpenInBrowser, "route 4"},
      {"a clicked service link", "https://vexmor.com/console", Frame::Main, Trigger::LinkClick,
       Load, "route 4"},
      {"a clicked sign-in link", "https://vexmor.com/api/auth/github/start", Frame::Main,
       Trigger::LinkClick, SignIn, "route 4"},
      {"a scripted foreign request about to leave", "https://example.com/far?z=1", Frame::Main,
       Trigger::Other, OpenInBrowser, "route 4"},
      {"a redirect to the service about to leave", "https://vexmor.com/console", Frame::Main,
       Trigger::Other, Load, "route 4"},
      {"a scripted sign-in start about to leave", "https://vexmor.com/api/auth/google/start",
       Frame::Main, Trigger::Other, SignIn, "route 4"},
      {"a main-frame mailto load that failed", "mailto:a@example.org", Frame::Main, Trigger::Other,
       OpenInBrowser, "route 4"},
      {"a clicked mailto link", "mailto:a@example.org", Frame::Main, Trigger::LinkClick,
       OpenInBrowser, "route 4"},
  };
  for (const RouteCase& c : cases) {
    const auto requested = url::Url::Parse(c.url);
    // skip
    ASSERT_TRUE(requested) << c.url;
    const NavigationRouting routing = RouteNavigation(*requested, *origin, c.frame, c.trigger);
    // Compares the routes by name, so that a failure shows readable text and not a bare enum
    // value.
    EXPECT_EQ(RouteName(routing.route), RouteName(c.expected)) << c.why << ": " << c.url;
    // The rule text begins with its number and a colon. Including the colon in the match keeps
    // "route 1" from also accepting a "route 10".
    EXPECT_TRUE(routing.rule.starts_with(std::string(c.rule) + ":"))
        << c.why << ": " << routing.rule;
  }
}

}  // namespace
}  // namespace vexmor
