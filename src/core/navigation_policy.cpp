/*
 * Judges a URL by its scheme, then by host text and path, and returns at the first rule that gives
 * an outcome. The policy and the service page test share one internal test, so they agree on which
 * http(s) URLs belong to the service.
 */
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
  // Compares whole values: a subdomain of a listed host is no match, nor is a longer path that
  // begins with a listed one.
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The serialised host, nullopt for a null host. A domain is held as its
// serialisation and is viewed in place; any other host is serialised into
// `storage`.
std::optional<std::string_view> HostText(const url::Url& url, std::string& storage) {
  if (!url.host()) return std::nullopt;
  if (const auto* domain = std::get_if<url::Domain>(&*url.host())) return domain->ascii;
  // The returned view points into `storage`, so the caller must keep that string alive and
  // unchanged while it uses the view.
  storage = url::SerializeHost(*url.host());
  return storage;
}

// rule 2
bool IsInternal(const url::Url& requested, std::string_view scheme,
                const std::optional<std::string_view>& host, const url::Url& service_origin) {
  // An "http" URL on a listed host does not pass here; it is internal only if it matches the
  // service origin below.
  if (scheme == "https" && host && Contains(ServiceHosts, *host)) return true;
  // A string of its own, because `host` may be a view into the caller's.
  std::string storage;
  // Schemes are not compared: for a service on https with the default port, "http" on the same
  // host with port 443 is internal, but with its default port 80 it is not.
  return host == HostText(service_origin, storage) &&
         requested.EffectivePort() == service_origin.EffectivePort();
}

// rule 5
bool IsGitHubSignInPage(const std::optional<std::string_view>& host, const url::Url& requested) {
  // A null host also compares unequal and ends here.
  if (host != GitHubWebHost) return false;
  const std::string path = requested.PathText();
  return std::any_of(GitHubSignInPrefixes.begin(), GitHubSignInPrefixes.end(),
                     [&](std::string_view prefix) { return path.starts_with(prefix); });
}

}  // namespace

NavigationDecision NavigationPolicy(const url::Url& requested, const url::Url& service_origin) {
  // rule 1
  const std::string_view scheme = requested.scheme();
  // Must precede the next test, which would answer Allow for these two schemes.
  if (scheme == "mailto" || scheme == "tg") return NavigationDecision::OpenInBrowser;
  if (scheme != "http" && scheme != "https") return NavigationDecision::Allow;

  std::string host_storage;
  const std::optional<std::string_view> host = HostText(requested, host_storage);
  // rules 2 and 3
  if (IsInternal(requested, scheme, host, service_origin)) {
    return Contains(SignInStartPaths, requested.PathText()) ? NavigationDecision::SignIn
                                                            : NavigationDecision::Allow;
  }
  // rule 4
  if (host == LocalAssetHost) return NavigationDecision::Allow;
  // rule 5
  if (IsGitHubSignInPage(host, requested)) return NavigationDecision::Allow;
  // rule 6
  return NavigationDecision::OpenInBrowser;
}

bool IsServicePage(const url::Url& url, const url::Url& service_origin) {
  const std::string_view scheme = url.scheme();
  // IsInternal can match on host and port alone, so other schemes have to be turned away before it
  // is asked.
  if (scheme != "http" && scheme != "https") return false;
  std::string host_storage;
  return IsInternal(url, scheme, HostText(url, host_storage), service_origin);
}

}  // namespace vexmor
