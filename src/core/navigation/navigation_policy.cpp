#include "core/navigation/navigation_policy.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/open_external.h"
#include "core/settings.h"

namespace vexmor {
namespace {

template <typename List>
bool Contains(const List& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether two hosts serialise alike. Equal hosts do; hosts of different kinds
// can too (an opaque host that reads as an address).
bool SameSerializedHost(const std::optional<url::Host>& a, const std::optional<url::Host>& b) {
  if (a == b) return true;
  return a && b && a->index() != b->index() && url::SerializeHost(*a) == url::SerializeHost(*b);
}

// rule 2
bool IsInternal(const url::Url& requested, const std::optional<std::string_view>& domain,
                const url::Url& service_origin) {
  if (requested.IsHttps() && domain && Contains(ServiceHosts, *domain)) return true;
  return SameSerializedHost(requested.host(), service_origin.host()) &&
         requested.EffectivePort() == service_origin.EffectivePort();
}

// rule 5
bool IsGitHubSignInPage(const std::optional<std::string_view>& domain, const url::Url& requested) {
  if (domain != GitHubWebHost) return false;
  const std::string path = requested.SerializedPath();
  return std::any_of(GitHubSignInPrefixes.begin(), GitHubSignInPrefixes.end(),
                     [&](std::string_view prefix) { return path.starts_with(prefix); });
}

}  // namespace

NavigationDecision NavigationPolicy(const url::Url& requested, const url::Url& service_origin) {
  // rule 1
  if (IsHandedOverScheme(requested.scheme())) return NavigationDecision::OpenInBrowser;
  if (!requested.IsHttpOrHttps()) return NavigationDecision::Allow;

  // The product's hosts are all domains.
  const std::optional<std::string_view> domain = requested.DomainName();
  // rules 2 and 3
  if (IsInternal(requested, domain, service_origin)) {
    return Contains(SignInStartPaths, requested.SerializedPath()) ? NavigationDecision::SignIn
                                                                  : NavigationDecision::Allow;
  }
  // rule 4: LocalAssetHost over http(s) is no page of the shell's own.
  // rule 5
  if (IsGitHubSignInPage(domain, requested)) return NavigationDecision::Allow;
  // rule 6
  return NavigationDecision::OpenInBrowser;
}

bool IsServicePage(const url::Url& url, const url::Url& service_origin) {
  return url.IsHttpOrHttps() && IsInternal(url, url.DomainName(), service_origin);
}

}  // namespace vexmor
