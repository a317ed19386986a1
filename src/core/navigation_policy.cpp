#include "core/navigation_policy.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/settings.h"

namespace vexmor {
namespace {

template <typename List>
bool Contains(const List& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// rule 2
bool IsInternal(const url::Url& requested, const std::optional<std::string>& host,
                const url::Url& service_origin) {
  if (requested.scheme() == "https" && host && Contains(ServiceHosts, *host)) return true;
  return host == service_origin.HostText() &&
         requested.EffectivePort() == service_origin.EffectivePort();
}

// rule 5
bool IsGitHubSignInPage(const std::optional<std::string>& host, std::string_view path) {
  if (host != GitHubWebHost) return false;
  return std::any_of(GitHubSignInPrefixes.begin(), GitHubSignInPrefixes.end(),
                     [&](std::string_view prefix) { return path.starts_with(prefix); });
}

}  // namespace

NavigationDecision NavigationPolicy(const url::Url& requested, const url::Url& service_origin) {
  // rule 1
  const std::string& scheme = requested.scheme();
  if (scheme == "mailto" || scheme == "tg") return NavigationDecision::OpenInBrowser;
  if (scheme != "http" && scheme != "https") return NavigationDecision::Allow;

  const std::optional<std::string> host = requested.HostText();
  const std::string path = requested.PathText();
  // rules 2 and 3
  if (IsInternal(requested, host, service_origin)) {
    return Contains(SignInStartPaths, path) ? NavigationDecision::SignIn
                                            : NavigationDecision::Allow;
  }
  // rule 4
  if (host == LocalAssetHost) return NavigationDecision::Allow;
  // rule 5
  if (IsGitHubSignInPage(host, path)) return NavigationDecision::Allow;
  // rule 6
  return NavigationDecision::OpenInBrowser;
}

}  // namespace vexmor
