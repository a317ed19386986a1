#include "core/navigation/service_origin.h"

#include <algorithm>
#include <string>

#include "core/fatal.h"
#include "core/settings.h"

namespace vexmor {
namespace {

// A web application is served over http or https only: a server on this
// machine is accepted with either and any port, never with another scheme
// (a "javascript:" or "file:" URL with a loopback host would run code or load
// a local file in the window).
bool IsAcceptedOrigin(const url::Url& candidate) {
  return candidate.IsHttps() || (candidate.scheme() == "http" && IsLocalServer(candidate));
}

}  // namespace

bool IsLocalServer(const url::Url& service_origin) {
  const std::optional<std::string> host = service_origin.SerializedHost();
  return host &&
         std::find(LoopbackHosts.begin(), LoopbackHosts.end(), *host) != LoopbackHosts.end();
}

url::Url ResolveServiceOrigin(std::optional<std::string_view> value) {
  if (value) {
    if (std::optional<url::Url> candidate = url::Url::Parse(*value);
        candidate && IsAcceptedOrigin(*candidate)) {
      return *std::move(candidate);
    }
  }
  std::optional<url::Url> fallback = url::Url::Parse(DefaultServiceOrigin);
  if (!fallback) Fatal("the built-in service origin does not parse");
  return *std::move(fallback);
}

url::Url StartUrl(const url::Url& service_origin) {
  std::optional<url::Url> start = service_origin.Resolve(StartPath);
  if (!start) Fatal("the start path does not resolve against the service origin");
  return *std::move(start);
}

}  // namespace vexmor
