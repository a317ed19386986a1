/*
 * Carries out a routing decision by opening the address externally or starting a desktop sign-in.
 * Act does so at once; ActUnprompted first asks AdmitUnprompted, whose limiter is shared by
 * everything that uses the same object.
 */
#include "platform/webview/navigation/hand_over.h"

#include <glib.h>

#include "core/log_url.h"
#include "core/settings.h"
#include "core/sign_in/sign_in_start.h"

namespace vexmor::platform {

HandOver::HandOver(std::unique_ptr<ApplicationHandle> app, url::Url service_origin, Opener& opener)
    : app_(std::move(app)),
      service_origin_(std::move(service_origin)),
      opener_(&opener),
      unprompted_(UnpromptedOpensPerSecond) {}

void HandOver::Act(NavigationRoute route, const url::Url& url) {
  switch (route) {
    case NavigationRoute::OpenInBrowser:
      OpenExternal(url, *opener_);
      return;
    case NavigationRoute::SignIn:
      StartDesktopSignIn(*app_, service_origin_, *opener_);
      return;
    case NavigationRoute::Load:
    case NavigationRoute::DecideLater:
      return;
  }
}

void HandOver::ActUnprompted(NavigationRoute route, const url::Url& url) {
  // Routes that open nothing leave before the limiter is asked, so they use up none of the opens
  // it admits.
  if (route != NavigationRoute::OpenInBrowser && route != NavigationRoute::SignIn) return;
  if (AdmitUnprompted(url.Serialize())) Act(route, url);
}

bool HandOver::AdmitUnprompted(std::string_view what) {
  // Asking is also counting, so call this once for each open.
  if (unprompted_.Admit(OpenRateLimit::Clock::now())) return true;
  g_debug("%s: dropped, more than %zu unprompted opens in a second", LoggedUrl(what).c_str(),
          UnpromptedOpensPerSecond);
  return false;
}

}  // namespace vexmor::platform
