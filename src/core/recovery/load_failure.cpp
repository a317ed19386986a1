/*
 * Turns an engine error into a LoadFailureKind, then answers three questions about a failed load:
 * whether the proxy caused it, whether it is retried without the user, and whether the window
 * shows a page for it. The functions work from their arguments and keep no state between calls.
 */
#include "core/recovery/load_failure.h"

#include <algorithm>
#include <array>

#include "core/navigation/navigation_policy.h"
#include "core/recovery/error_answer.h"

namespace vexmor {

// The first matching rule wins. Rule 0 has to precede rule 1, which would drop the shell's own
// stop as a cancelled load and leave no page to show.
std::optional<LoadFailureKind> ClassifyLoadError(std::string_view domain, int code, LoadStop stop) {
  using namespace load_error;
  // Rule 0.
  if (stop == LoadStop::NoAnswerInTime) return LoadFailureKind::NotAnswering;
  // Rule 1.
  constexpr std::array<std::string_view, 4> not_failures = {
      EnginePolicyDomain, EngineDownloadDomain, EnginePluginDomain, EngineMediaDomain};
  if (std::ranges::find(not_failures, domain) != not_failures.end()) return std::nullopt;
  if (domain == IoDomain && code == IoCancelled) return std::nullopt;
  if (domain == EngineNetworkDomain &&
      (code == EngineCancelled || code == EngineUnknownProtocol || code == EngineFileDoesNotExist))
    return std::nullopt;
  // Rules 2 and 3.
  if (domain == TlsDomain) return LoadFailureKind::NotSecure;
  if (domain == ResolverDomain) return LoadFailureKind::NoConnection;
  // Rule 4.
  constexpr std::array<int, 8> unreachable = {
      IoHostNotFound, IoHostUnreachable, IoNetworkUnreachable, IoNotConnected,
      IoProxyFailed,  IoProxyAuthFailed, IoProxyNeedAuth,      IoProxyNotAllowed};
  // A code has meaning only within its domain, so both are compared. An IoDomain code outside the
  // list, such as 39, falls through to NotAnswering.
  if (domain == IoDomain && std::ranges::find(unreachable, code) != unreachable.end())
    return LoadFailureKind::NoConnection;
  // Rule 5.
  return LoadFailureKind::NotAnswering;
}

// Does not check that a proxy was used: the caller must ask only about loads that went through
// one.
bool IsProxysFailure(const LoadFailure& failure, LoadStop stop, AnswerHeaders headers) {
  switch (failure.kind) {
    case LoadFailureKind::NoConnection:  // rule P1
      return true;
    case LoadFailureKind::NotAnswering:  // rule P1, not rule 0
      return stop == LoadStop::ByEngine;
    case LoadFailureKind::ErrorAnswer:  // rule P2
      return headers == AnswerHeaders::None;
    case LoadFailureKind::NotSecure:
    case LoadFailureKind::ProxyRefused:
      return false;
  }
  return false;
}

bool RetriesByItself(const LoadFailure& failure) {
  // The status counts only for ErrorAnswer: 503 is retried, 404 is not.
  return failure.kind != LoadFailureKind::ErrorAnswer || RetriesAnswerByItself(failure.status);
}

bool IsShownInWindow(const url::Url& url, const url::Url& service_origin) {
  return url.IsHttpOrHttps() && NavigationPolicy(url, service_origin) == NavigationDecision::Allow;
}

}  // namespace vexmor
