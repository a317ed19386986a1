/*
 * Sorts a load error by its domain, and by its code only where one domain mixes outcomes. The
 * exclusions come first, so that a cancelled load never reaches the catch-all at the end. A
 * separate test tells whether a URL belongs in the window at all.
 */
#include "core/load_failure.h"

#include <algorithm>
#include <array>

#include "core/navigation_policy.h"

namespace vexmor {

std::optional<LoadFailureKind> ClassifyLoadError(std::string_view domain, int code) {
  using namespace load_error;
  // Rule 1.
  constexpr std::array<std::string_view, 4> not_failures = {
      EnginePolicyDomain, EngineDownloadDomain, EnginePluginDomain, EngineMediaDomain};
  if (std::ranges::find(not_failures, domain) != not_failures.end()) return std::nullopt;
  // A code means something only within its domain, so the two are always compared together.
  if (domain == IoDomain && code == IoCancelled) return std::nullopt;
  if (domain == EngineNetworkDomain &&
      (code == EngineCancelled || code == EngineUnknownProtocol || code == EngineFileDoesNotExist))
    return std::nullopt;
  // Rules 2 and 3.
  if (domain == TlsDomain) return LoadFailureKind::NotSecure;
  if (domain == ResolverDomain) return LoadFailureKind::NoConnection;
  // Rule 4.
  constexpr std::array<int, 8> unreachable = {IoHostNotFound,   IoHostUnreachable,
                                              IoNetworkUnreachable, IoNotConnected,
                                              IoProxyFailed,    IoProxyAuthFailed,
                                              IoProxyNeedAuth,  IoProxyNotAllowed};
  // GIO code 28 is in the list and gives NoConnection; GIO code 39 is not and falls through to
  // NotAnswering.
  if (domain == IoDomain && std::ranges::find(unreachable, code) != unreachable.end())
    return LoadFailureKind::NoConnection;
  // Rule 5.
  return LoadFailureKind::NotAnswering;
}

// The scheme is tested as well because NavigationPolicy also answers Allow for schemes such as
// "about".
bool IsShownInWindow(const url::Url& url, const url::Url& service_origin) {
  return url.IsHttpOrHttps() && NavigationPolicy(url, service_origin) == NavigationDecision::Allow;
}

}  // namespace vexmor
