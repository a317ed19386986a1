#include "core/navigation_policy.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "core/settings.h"

namespace vexmor {
namespace {

template <typename List>
bool Contains(const List& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether the serialised host is `text`. A domain is held as its
// serialisation, so it is compared without building a string.
bool HostIs(const std::optional<url::Host>& host, std::string_view text) {
  if (!host) return false;
  if (const auto* domain = std::get_if<url::Domain>(&*host)) return domain->ascii == text;
  return url::SerializeHost(*host) == text;
}

// Whether both hosts are null or serialise the same.
bool SameHost(const std::optional<url::Host>& a, const std::optional<url::Host>& b) {
  if (!a || !b) return !a && !b;
  if (const auto* domain = std::get_if<url::Domain>(&*b)) return HostIs(a, domain->ascii);
  return HostIs(a, url::SerializeHost(*b));
}

// rule 2
bool IsInternal(const url::Url& requested, const url::Url& service_origin) {
  const std::optional<url::Host>& host = requested.host();
  if (requested.scheme() == "https" &&
      std::any_of(ServiceHosts.begin(), ServiceHosts.end(),
                  [&](std::string_view service_host) { return HostIs(host, service_host); })) {
    return true;
  }
  return SameHost(host, service_origin.host()) &&
         requested.EffectivePort() == service_origin.EffectivePort();
}

// rule 5
bool IsGitHubSignInPage(const url::Url& requested) {
  if (!HostIs(requested.host(), GitHubWebHost)) return false;
  const std::string path = requested.PathText();
  return std::any_of(GitHubSignInPrefixes.begin(), GitHubSignInPrefixes.end(),
                     [&](std::string_view prefix) { return path.starts_with(prefix); });
}

}  // namespace

NavigationDecision NavigationPolicy(const url::Url& requested, const url::Url& service_origin) {
  // rule 1
  const std::string& scheme = requested.scheme();
  if (scheme == "mailto" || scheme == "tg") return NavigationDecision::OpenInBrowser;
  if (scheme != "http" && scheme != "https") return NavigationDecision::Allow;

  // rules 2 and 3
  if (IsInternal(requested, service_origin)) {
    return Contains(SignInStartPaths, requested.PathText()) ? NavigationDecision::SignIn
                                                            : NavigationDecision::Allow;
  }
  // rule 4
  if (HostIs(requested.host(), LocalAssetHost)) return NavigationDecision::Allow;
  // rule 5
  if (IsGitHubSignInPage(requested)) return NavigationDecision::Allow;
  // rule 6
  return NavigationDecision::OpenInBrowser;
}

}  // namespace vexmor
